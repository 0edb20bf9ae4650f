#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/container/container_layout.h"

namespace quib {

// Something a strict reader would notice in a container that unpacks all the same: a value that
// packing never writes, or bytes where packing puts none.
struct Irregularity {
  std::string kind;     // a stable name for scripts, such as "pcnt-tag"
  std::string message;  // what is found and what packing writes instead
};

// What a container holds, as far as unpacking reads it, and how it differs from what packing
// would have written.
struct ContainerInfo {
  ContainerLayout layout;
  std::uint64_t payload_offset = 0;
  std::uint64_t file_length = 0;
  // A stream is counted only up to kMostTrailingBytesCounted bytes past the end marker's place:
  // when it goes on beyond them, file_length is that bound and this is set.
  bool file_length_capped = false;
  std::vector<Irregularity> irregularities;
};

// How many bytes after the end marker's place a stream is read to count them. One that is endless
// ("(cat a.quib; cat /dev/zero) | quibconv info -") must still end, and exactly how much follows
// a container matters little: 16 MiB is far more than the padding or footer a tool leaves behind
// one, and a pipe delivers it in milliseconds. A file's length is known without reading it.
inline constexpr std::uint64_t kMostTrailingBytesCounted = 16 * 1024 * 1024;

// Reads the container without writing anything. A damaged container fails with the message that
// unpacking it would give, a payload cut short included.
ContainerInfo ReadContainerInfo(const std::filesystem::path& container);
// The same for a container on standard input (a pipe included), named "-" in its errors. It is
// read once, front to back, and only a block of it is held at a time.
ContainerInfo ReadContainerInfoFromStandardInput();

// A tag's four bytes in file order: as text in quotes when they are all printable, else in hex.
std::string TagText(std::int32_t tag);

}  // namespace quib
