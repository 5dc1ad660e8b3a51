#include "driver/data_dump.h"

namespace {
bool dataDump = false;  // the program is single-threaded
}

void SetDataDump(bool on) { dataDump = on; }

bool IsDataDumpSet() { return dataDump; }
