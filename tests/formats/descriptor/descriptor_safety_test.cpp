// A descriptor is outside input: it must never make the program read another file, and no
// entity expansion or nesting may exhaust memory or crash it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "errors/errors.h"
#include "reference/descriptor_reader.h"
#include "support/temp_folder.h"

namespace quib {
namespace {

using test::TempFolder;
using test::WriteFile;

// Far below what an unbounded expansion of the documents below takes (hundreds of megabytes to
// gigabytes), far above what parsing them needs.
constexpr long kMemoryBoundKb = 200 * 1024;

struct Outcome {
  std::string message;  // of the EDOMParseError, "parsed" or what else was thrown
  long peak_memory_kb = 0;
};

std::string ParseMessage(const std::string& bytes) {
  try {
    ParseDescriptor(bytes);
  } catch (const EDOMParseError& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return std::string("unexpected: ") + error.what();
  }
  return "parsed";
}

#ifdef _WIN32
// A child's memory is measured on Linux alone: here the parse runs in the test's own process,
// where a crash or memory run out still fails the test.
Outcome ParseInChild(const std::string& bytes) { return {ParseMessage(bytes)}; }
#else

// Parses in a child process, whose peak memory tells what the parse cost.
Outcome ParseInChild(const std::string& bytes) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string message = ParseMessage(bytes);
    const bool written =
        ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(channel[1]);
  Outcome outcome;
  char chunk[4096];
  for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
    outcome.message.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome.message = "child crashed";
  outcome.peak_memory_kb = usage.ru_maxrss;
  return outcome;
}
#endif

void ExpectWithinMemory([[maybe_unused]] const Outcome& outcome, [[maybe_unused]] long bound_kb) {
#ifndef _WIN32
  EXPECT_LT(outcome.peak_memory_kb, bound_kb);
#endif
}

// A file's URL, as an entity names it: file:///tmp/x on Linux, file:///C:/x on Windows.
std::string FileUrl(const std::filesystem::path& path) {
  const std::string generic = path.generic_string();
  return "file://" + std::string(generic.starts_with('/') ? "" : "/") + generic;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string BillionLaughs(const std::string& font) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE font [\n<!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    xml += "<!ENTITY lol" + std::to_string(level) + " \"" +
           Repeat("&lol" + std::to_string(level - 1) + ";", 10) + "\">\n";
  }
  return xml + "]>\n" + font + "\n";
}

std::string QuadraticBlowup(const std::string& font) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE font [<!ENTITY a \"" + std::string(50000, 'a') +
         "\">]>\n" + font + "\n";
}

TEST(DescriptorSafety, EntityExpansionFailsWithinBoundedMemory) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"billion laughs in content", BillionLaughs("<font>&lol9;</font>")},
      {"billion laughs in an attribute", BillionLaughs("<font u1=\"&lol9;\"/>")},
      {"quadratic blowup in content", QuadraticBlowup("<font>" + Repeat("&a;", 20000) + "</font>")},
      {"quadratic blowup in an attribute",
       QuadraticBlowup("<font u1=\"" + Repeat("&a;", 20000) + "\"/>")},
      // Each value stays under libxml2's own limit of 10 MB per attribute.
      {"quadratic blowup over many attributes", QuadraticBlowup([] {
         std::string font = "<font";
         for (int i = 0; i < 60; ++i) {
           font += " a" + std::to_string(i) + "=\"" + Repeat("&a;", 150) + "\"";
         }
         return font + "/>";
       }())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ParseInChild(c.bytes);
    EXPECT_NE(Lower(outcome.message).find("entity"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("\r\nLine: "), std::string::npos) << outcome.message;
    ExpectWithinMemory(outcome, kMemoryBoundKb);
  }
}

TEST(DescriptorSafety, EntitiesThatExpandModeratelyStillRead) {
  const DescriptorDocument document = ParseDescriptor(
      "<!DOCTYPE font [<!ENTITY zero \"0\"><!ENTITY ten \"1&zero;\">]>"
      "<font u1=\"&ten;&ten;\"><chars>&ten;</chars></font>");
  const NodeRef font = *FindChild(document, kDocumentNode, "font");
  EXPECT_EQ(AttributeAsInteger(document, font, "u1"), 1010);
}

TEST(DescriptorSafety, ExternalEntitiesAreNeverRead) {
  TempFolder folder;
  // Were it read, this entity would add a glyph, and this DTD a default u1.
  WriteFile(folder / "glyph.ent", "<char id=\"5\"/>");
  const std::string entity = FileUrl(folder / "glyph.ent");
  WriteFile(folder / "font.dtd", "<!ATTLIST font u1 CDATA \"99\">");
  const std::string dtd = FileUrl(folder / "font.dtd");

  const std::string refused[] = {
      "<!DOCTYPE font [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<font>&x;</font>",
      "<!DOCTYPE font [<!ENTITY % x SYSTEM \"file:///etc/passwd\"> %x;]>\n<font/>",
      "<!DOCTYPE font [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<font u1=\"&x;\"/>",
      "<!DOCTYPE font [<!ENTITY x SYSTEM \"" + entity + "\">]>\n<font><chars>&x;</chars></font>",
      "<!DOCTYPE font [<!ENTITY % d SYSTEM \"" + dtd + "\"> %d;]>\n<font/>",
      // Nothing is fetched from the network either; these fail before any connection is tried.
      "<!DOCTYPE font [<!ENTITY x SYSTEM \"http://127.0.0.1:9/glyph.ent\">]>\n<font>&x;</font>",
      "<!DOCTYPE font [<!ENTITY % d SYSTEM \"http://127.0.0.1:9/font.dtd\"> %d;]>\n<font/>",
  };
  for (const std::string& xml : refused) {
    SCOPED_TRACE(xml);
    const Outcome outcome = ParseInChild(xml);
    EXPECT_NE(outcome.message.find("\r\nLine: "), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find("root:"), std::string::npos);
  }

  // An external DTD is not fetched at all, so nothing of it counts.
  for (const std::string& system_id : {std::string("file:///etc/passwd"), dtd}) {
    const DescriptorDocument document =
        ParseDescriptor("<!DOCTYPE font SYSTEM \"" + system_id + "\">\n<font/>");
    const NodeRef font = *FindChild(document, kDocumentNode, "font");
    EXPECT_EQ(AttributeText(document, font, "u1"), std::nullopt);
    EXPECT_EQ(ChildCount(document, font), 0u);
  }
}

TEST(DescriptorSafety, AHugeAttributeFailsWithinBoundedMemory) {
  constexpr long kSizeKb = 100 * 1024;
  std::string document = "<font u1=\"";
  document.append(kSizeKb * 1024, '7');
  document += "\"/>";
  const Outcome outcome = ParseInChild(document);
  EXPECT_NE(outcome.message.find("\r\nLine: 1"), std::string::npos)
      << outcome.message.substr(0, 200);
  // The document itself included, less than four times its size.
  ExpectWithinMemory(outcome, 4 * kSizeKb);
}

// libxml2 holds whole what it must see whole before it can parse it, and every name it has met:
// each of these is refused long before it costs more than a few MiB.
TEST(DescriptorSafety, WhatTheParserHoldsIsBounded) {
  const std::string big(2 * 1024 * 1024, 'x');
  std::string names;
  for (int i = 0; i < 20000; ++i) names += "<n" + std::to_string(i) + "/>";
  std::string long_names;
  for (int i = 0; i < 600; ++i)
    long_names += "<n" + std::to_string(i) + std::string(2000, 'n') + "/>";
  const struct {
    std::string document;
    const char* reason;
  } cases[] = {
      {"<font><!--" + big + "--></font>",
       "A tag, comment, processing instruction or DTD is too large"},
      {"<font><?pi " + big + "?></font>",
       "A tag, comment, processing instruction or DTD is too large"},
      {"<font u1=\"" + big + "\"/>", "A tag, comment, processing instruction or DTD is too large"},
      {"<!DOCTYPE font [<!ENTITY e \"" + big + "\">]><font/>",
       "A tag, comment, processing instruction or DTD is too large"},
      {"<font>" + names + "</font>", "The descriptor uses too many different names"},
      {"<font>" + long_names + "</font>", "The descriptor uses too many different names"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = ParseInChild(c.document);
    EXPECT_TRUE(outcome.message.starts_with(c.reason)) << outcome.message.substr(0, 200);
  }
  // A text of any length is parsed as it comes, so it is no such case.
  EXPECT_EQ(ParseInChild("<font>" + big + "</font>").message, "parsed");
}

TEST(DescriptorSafety, NestingIsBounded) {
  const auto nested = [](int depth) {
    return "<font>" + Repeat("<a>", depth - 1) + Repeat("</a>", depth - 1) + "</font>";
  };
  EXPECT_EQ(ParseInChild(nested(256)).message, "parsed");
  for (int depth : {257, 1000000}) {
    SCOPED_TRACE(depth);
    const Outcome outcome = ParseInChild(nested(depth));
    EXPECT_NE(Lower(outcome.message).find("nested too deeply"), std::string::npos)
        << outcome.message;
  }
}

}  // namespace
}  // namespace quib
