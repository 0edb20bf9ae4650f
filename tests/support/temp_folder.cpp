/*
 * Gives a test its own folder on the real disk, with helpers to fill and inspect it. The
 * constructor creates the folder and keeps its path; the listings read from that path and the
 * destructor removes the tree under it. Names are sorted and joined with spaces, so a test can
 * compare a whole folder with one literal.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/path_text.h"

namespace quib::test {

// A folder of a fresh random name; create_directory fails rather than share one that exists.
TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() /
                           ("quib-test-" + std::to_string(random()) + std::to_string(random()));
    std::error_code error;
    // False means either a name already taken or a failed call; both lead to another random name,
    // up to 100 tries.
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      // Set only once the folder exists. If the constructor throws instead, the destructor does
      // not run.
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Removing the entries needs write access to the folder, which a test may have taken away. The
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Listing() const { return ListingOf(path_); }

std::string TempFolder::TreeListing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    std::string name = platform::PathText(entry.path().lexically_relative(path_));
    std::replace(name.begin(), name.end(),
                 static_cast<char>(std::filesystem::path::preferred_separator), '/');
    // is_directory follows links, so a link to a folder is excluded and gets no slash. A folder
    // sub holding a.txt gives "sub/ sub/a.txt".
    names.push_back(entry.is_directory() && !entry.is_symlink() ? name + "/" : name);
  }
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

std::string ListingOf(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(platform::PathText(entry.path().filename()));
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + platform::PathText(path));
  std::ostringstream bytes;
  // For an empty file this sets failbit on bytes, but str() still returns an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, which leaves the stream failed.
  if (!out) throw std::runtime_error("cannot write " + platform::PathText(path));
}

}  // namespace quib::test
