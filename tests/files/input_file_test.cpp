// InputFile against a plain model of a file, its bytes and a reading position: random sequences
// of every call a conversion makes (small and large reads, seeks back and forth, rewinds, and the
// payload copy's taking of the read-ahead bytes and skipping of what the system copied), over
// files around the size of the read-ahead buffer. Whatever came before, each call sees the bytes
// at the position, and the position moves as the model's does.

#include "files/input_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quib {
namespace {

using test::TempFolder;
using test::WriteFile;

constexpr std::uint64_t kReadAhead = 64 * 1024;

// The file as the model sees it, and the steps taken so far, to be shown when one goes wrong.
class Model {
 public:
  Model(std::string bytes, std::uint32_t seed) : bytes_(std::move(bytes)), seed_(seed) {}

  std::uint64_t Size() const { return bytes_.size(); }
  std::uint64_t position = 0;

  // The bytes from the position on, as many as count and the file allow.
  std::string Ahead(std::uint64_t count) const {
    if (position >= bytes_.size()) return {};
    return bytes_.substr(
        static_cast<std::size_t>(position),
        static_cast<std::size_t>(std::min<std::uint64_t>(count, Size() - position)));
  }

  void Step(const std::string& step) { steps_ << "  " << step << "\n"; }
  std::string History() const {
    return "seed " + std::to_string(seed_) + ", a file of " + std::to_string(Size()) +
           " bytes; the steps:\n" + steps_.str();
  }

 private:
  std::string bytes_;
  std::uint32_t seed_;
  std::ostringstream steps_;
};

// A length a conversion might ask for: none, a byte, a record, a row of blocks, about the
// read-ahead buffer, or more than it.
std::uint64_t SomeLength(std::mt19937& random) {
  const std::uint64_t lengths[] = {
      0,
      1,
      4,
      24,
      40,
      128,
      kReadAhead - 1,
      kReadAhead,
      kReadAhead + 1,
      2 * kReadAhead + 17,
      std::uniform_int_distribution<std::uint64_t>(2, 600)(random),
      std::uniform_int_distribution<std::uint64_t>(600, 150000)(random)};
  return lengths[std::uniform_int_distribution<std::size_t>(0, std::size(lengths) - 1)(random)];
}

// A place to seek to: near the position (either side), one visited before (as unpacking goes
// back to the payload), anywhere in the file, its end or past it.
std::uint64_t SomeOffset(std::mt19937& random, const Model& model,
                         const std::vector<std::uint64_t>& visited) {
  const auto pick = [&](std::uint64_t most) {
    return std::uniform_int_distribution<std::uint64_t>(0, most)(random);
  };
  switch (pick(4)) {
    case 0:
      return model.position - std::min(model.position, pick(kReadAhead + 2));
    case 1:
      return model.position + pick(kReadAhead + 2);
    case 2:
      return visited[static_cast<std::size_t>(pick(visited.size() - 1))];
    case 3:
      return pick(model.Size());
    default:
      return model.Size() + pick(3);
  }
}

// One random sequence of calls; returns the first difference from the model, or "".
std::string RunSequence(const std::filesystem::path& path, const std::string& bytes,
                        std::uint32_t seed, int steps) {
  std::mt19937 random(seed);
  Model model(bytes, seed);
  InputFile file(path);
  std::vector<std::uint64_t> visited{0};
  const auto differs = [&](const std::string& what) { return what + "\n" + model.History(); };
  const auto same_bytes = [&](const std::string& got, const std::string& expected) {
    if (got == expected) return std::string();
    return differs("got " + std::to_string(got.size()) + " bytes, the model " +
                   std::to_string(expected.size()) +
                   (got.size() == expected.size() ? ", but other ones" : ""));
  };

  for (int step = 0; step < steps; ++step) {
    if (file.Position() != model.position) {
      return differs("Position() is " + std::to_string(file.Position()) + ", the model's " +
                     std::to_string(model.position));
    }
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:
      case 1:
      case 2: {
        const std::uint64_t count = SomeLength(random);
        model.Step("Read(" + std::to_string(count) + ")");
        std::string got(static_cast<std::size_t>(count), '\0');
        got.resize(file.Read(got.data(), got.size()));
        const std::string expected = model.Ahead(count);
        if (std::string failure = same_bytes(got, expected); !failure.empty()) return failure;
        model.position += got.size();
        break;
      }
      case 3:
      case 4: {
        // As the payload copy goes: what is read ahead first, then the system copies from the
        // first byte not read ahead, perhaps fewer bytes than asked at a time.
        const std::uint64_t count = SomeLength(random);
        model.Step("TakeBuffered(" + std::to_string(count) + ")");
        const auto taken = file.TakeBuffered(static_cast<std::size_t>(count));
        const std::string got(reinterpret_cast<const char*>(taken.data()), taken.size());
        if (std::string failure = same_bytes(got, model.Ahead(taken.size())); !failure.empty()) {
          return failure;
        }
        model.position += got.size();
        if (got.size() == count) break;
        if (file.UnbufferedOffset() != model.position) {
          return differs("UnbufferedOffset() is " + std::to_string(file.UnbufferedOffset()) +
                         ", the model's position " + std::to_string(model.position));
        }
        const std::uint64_t left = model.Ahead(count - got.size()).size();
        const std::uint64_t copied = std::uniform_int_distribution<std::uint64_t>(0, left)(random);
        model.Step("SkipUnbuffered(" + std::to_string(copied) + ")");
        file.SkipUnbuffered(copied);
        model.position += copied;
        break;
      }
      case 5:
      case 6:
      case 7: {
        const std::uint64_t offset = SomeOffset(random, model, visited);
        model.Step("Seek(" + std::to_string(offset) + ")");
        file.Seek(offset);
        model.position = offset;
        break;
      }
      case 8:
        model.Step("Rewind()");
        file.Rewind();
        model.position = 0;
        break;
      default:
        visited.push_back(model.position);
        break;
    }
  }
  return {};
}

TEST(InputFile, ReadsAsAPlainModelOfTheFileWhateverCameBefore) {
  TempFolder folder;
  const std::uint64_t sizes[] = {
      0, 1, 4096, kReadAhead - 1, kReadAhead, kReadAhead + 1, 2 * kReadAhead, 200000};
  for (const std::uint64_t size : sizes) {
    // Bytes that differ from their neighbours, so that a read from a wrong place shows.
    std::mt19937 filler(static_cast<std::uint32_t>(size));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& byte : bytes) byte = static_cast<char>(filler());
    const std::filesystem::path path = folder / ("file-" + std::to_string(size));
    WriteFile(path, bytes);
    for (std::uint32_t sequence = 0; sequence < 150; ++sequence) {
      const std::uint32_t seed = static_cast<std::uint32_t>(size) * 1000 + sequence;
      const std::string failure = RunSequence(path, bytes, seed, 40);
      if (!failure.empty()) {
        ADD_FAILURE() << failure;
        return;
      }
    }
  }
}

}  // namespace
}  // namespace quib
