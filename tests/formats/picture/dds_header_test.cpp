/*
 * Builds the expected 128-byte DDS header field by field and compares it with what MakeDdsHeader
 * returns, then checks that negative sizes pass through as their two's complement bits.
 */
#include "formats/picture/dds_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/container_builder.h"

namespace quib {
namespace {

using test::Le32;

TEST(DdsHeader, IsTheFixedHeaderWithOnlyWidthAndHeightVarying) {
  std::string expected = "DDS " + Le32(124) + Le32(0x100B) + Le32(64) /* height */ +
                         Le32(512) /* width */ + Le32(0) + Le32(0) + Le32(0);
  expected += std::string(44, '\0');                                // dwReserved1
  expected += Le32(32) + Le32(4) + "DXT5" + std::string(20, '\0');  // ddspf
  expected += std::string(20, '\0');                                // caps 1-4, dwReserved2
  ASSERT_EQ(expected.size(), 128u);

  const auto header = MakeDdsHeader(512, 64);
  EXPECT_EQ(std::string(header.begin(), header.end()), expected);
}

TEST(DdsHeader, CarriesNegativeDimensionsUnchanged) {
  const auto header = MakeDdsHeader(-1, -2);
  // Height comes before width in a DDS header: bytes 12 to 15 hold -2, bytes 16 to 19 hold -1.
  EXPECT_EQ(std::string(header.begin() + 12, header.begin() + 20), Le32(-2) + Le32(-1));
}

}  // namespace
}  // namespace quib
