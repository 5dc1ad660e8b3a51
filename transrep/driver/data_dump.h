// The process-wide data-dump switch ("-dump"): while it is on, every signature
// check also writes the bytes under test to "<transaction number>.txt" in the
// current directory.
#pragma once

void SetDataDump(bool on);
bool IsDataDumpSet();
