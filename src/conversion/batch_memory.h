#pragma once

namespace quib {

// A batch converts file after file, each allocating and freeing the same few buffers. By default
// the C library hands freed memory back to the system at once, so every file faults it in afresh
// (a third of the time of a batch of small fonts). The front ends call this once at start so that
// freed memory stays with the process for the next file.
void KeepFreedMemoryForNextFile();

}  // namespace quib
