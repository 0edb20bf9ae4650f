/*
 * Gives a harness one scratch folder per process, made on first use, and the helpers that view its
 * raw input as text and write it there.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A per-process scratch folder (on tmpfs where there is one) for harnesses that must hand the
// converter real files.
class Scratch {
 public:
  Scratch() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    path_ = base / ("quib-fuzz-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    // Taking the error code keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.Path();
}

inline void WriteScratch(const std::filesystem::path& path, std::string_view bytes) {
  // Truncating leaves no tail of a longer earlier input under the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The view borrows data, so it must not outlive it; zero bytes count as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
