/*
 * Compares two files' last write times, treating a time that cannot be read as absent instead of
 * throwing.
 */
#include "conversion/file_age.h"

#include <optional>
#include <system_error>

namespace quib {

namespace {

std::optional<std::filesystem::file_time_type> LastChange(const std::filesystem::path& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace

bool ChangedAfter(const std::filesystem::path& file, const std::filesystem::path& other) {
  const auto file_time = LastChange(file);
  const auto other_time = LastChange(other);
  // Equal times give false, so neither of two such files counts as changed after the other.
  return file_time && (!other_time || *file_time > *other_time);
}

}  // namespace quib
