#include "conversion/batch_memory.h"

#include <malloc.h>

namespace quib {

namespace {
// Far more than a conversion's buffers, far less than would matter to the machine.
constexpr int kKeptBytes = 64 * 1024 * 1024;
}  // namespace

void KeepFreedMemoryForNextFile() { mallopt(M_TRIM_THRESHOLD, kKeptBytes); }

}  // namespace quib
