# Runs at install time, when CMAKE_INSTALL_PREFIX is the prefix installed to
# (/usr in a package) and DESTDIR, when set, the folder the tree is staged in.
# The caller sets TRANSREP_SETTINGS_TEMPLATES.
#
# The program finds its settings, its log, its vault and its modules beside its
# executable, in its program folder PREFIX/lib/transrep. Settings and data live
# where an administrator looks for them, and the program folder links to them:
#   transrep.ini, tavocrypto.ini -> /etc/transrep/   (PREFIX/etc/transrep under another prefix)
#   pwvault.d                    -> /var/lib/transrep/pwvault.d
# and the default settings name the log folder /var/log/transrep.

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(system_root "")
else()
  set(system_root "${CMAKE_INSTALL_PREFIX}")
endif()
set(PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/lib/transrep")
set(SETTINGS_DIR "${system_root}/etc/transrep")
set(LOG_DIR "${system_root}/var/log/transrep")
set(DATA_DIR "${system_root}/var/lib/transrep")
set(staged "$ENV{DESTDIR}")

# A relative link, so that the tree works wherever it is unpacked.
function(link_into directory name target)
  file(RELATIVE_PATH relative "${directory}" "${target}")
  file(MAKE_DIRECTORY "${staged}${directory}")
  file(CREATE_LINK "${relative}" "${staged}${directory}/${name}" SYMBOLIC)
endfunction()

# An installed settings file may have been edited by the administrator: it stays.
foreach(name transrep.ini tavocrypto.ini cryptbridge.ini)
  if(NOT EXISTS "${staged}${SETTINGS_DIR}/${name}")
    message(STATUS "Installing: ${staged}${SETTINGS_DIR}/${name}")
    configure_file("${TRANSREP_SETTINGS_TEMPLATES}/${name}.in" "${staged}${SETTINGS_DIR}/${name}" @ONLY)
  endif()
endforeach()
foreach(folder pki/certs pki/ca pki/crl)
  file(MAKE_DIRECTORY "${staged}${SETTINGS_DIR}/${folder}")
endforeach()
file(MAKE_DIRECTORY "${staged}${LOG_DIR}" "${staged}${DATA_DIR}/pwvault.d")
file(CHMOD "${staged}${DATA_DIR}/pwvault.d" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

link_into("${PROGRAM_DIR}" transrep.ini "${SETTINGS_DIR}/transrep.ini")
link_into("${PROGRAM_DIR}" tavocrypto.ini "${SETTINGS_DIR}/tavocrypto.ini")
link_into("${PROGRAM_DIR}" pwvault.d "${DATA_DIR}/pwvault.d")
link_into("${CMAKE_INSTALL_PREFIX}/bin" transrep "${PROGRAM_DIR}/transrep")
link_into("${CMAKE_INSTALL_PREFIX}/bin" pwvault "${PROGRAM_DIR}/pwvault")
link_into("${CMAKE_INSTALL_PREFIX}/bin" cryptoproviders "${PROGRAM_DIR}/cryptoproviders")
