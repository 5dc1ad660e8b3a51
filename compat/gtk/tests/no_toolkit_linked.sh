#!/bin/sh
# no_toolkit_linked.sh <desktop host library> <module>...: fails when a module
# needs a GTK, GDK or X library, directly or through the libraries it needs.
# The desktop host library itself must need GTK: it shows that the check sees it.
set -eu
toolkit='lib(gtk-3|gdk-3|gdk_pixbuf|X11|xcb)\.so'
host=$1
shift
if ! ldd "$host" | grep -Eq "$toolkit"; then
  echo "FAIL: $host should need GTK, but ldd does not show it"
  exit 1
fi
status=0
for module in "$@"; do
  needed=$(ldd "$module" | grep -E "$toolkit" || true)
  if [ -n "$needed" ]; then
    echo "FAIL: $module needs the toolkit:"
    echo "$needed"
    status=1
  else
    echo "ok: $module"
  fi
done
exit $status
