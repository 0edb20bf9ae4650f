/*
 * Builds the descriptor tree from an open file or from bytes in memory; both entry points wrap
 * their input in a source, and BuildTree lets the parse events fill the document through a
 * builder.
 */
#include "formats/descriptor_events.h"
#include "formats/descriptor_reader.h"
#include "formats/descriptor_source.h"
#include "formats/descriptor_tree_builder.h"
#include "formats/parse_error_message.h"

namespace quib {

namespace {

DescriptorDocument BuildTree(DescriptorSource& source) {
  DescriptorDocument document;
  const auto size = source.KnownSize();
  // An unknown or too large size only means nothing is reserved.
  if (size && *size <= kMaxDescriptorSize) document.Reserve(static_cast<std::size_t>(*size));
  DescriptorTreeBuilder builder(document);
  ParseDescriptorEvents(source, builder);
  return document;
}

}  // namespace

DescriptorDocument LoadDescriptor(int fd) {
  FileDescriptorSource source(fd);
  return BuildTree(source);
}

DescriptorDocument ParseDescriptor(std::string_view bytes) {
  MemoryDescriptorSource source(bytes);
  return BuildTree(source);
}

}  // namespace quib
