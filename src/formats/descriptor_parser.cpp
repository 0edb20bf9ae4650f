// ParseDescriptor: libxml2 parses, and its SAX2 events build our own tree.
//
// The descriptor is outside input, so the parse is fenced in:
// - no external DTD or entity is ever read: a process-wide entity loader refuses every one, and
//   the document itself is handed over from memory, never by name;
// - XML_PARSE_NOENT lets libxml2 substitute entities itself, where its own amplification checks
//   apply (billion laughs), and delivers attribute values already expanded; those checks do not
//   bound attribute values, so the tree builder also caps everything the events carry at a
//   multiple of the input's size;
// - XML_PARSE_HUGE, RECOVER and the DTD loading options stay off, so libxml2's limits on
//   nesting depth and text length hold;
// - a MarkupGuard sees every piece of the document before libxml2 does, and the declarations and
//   elements as they come, so that no markup makes the parse take more than linear time.
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "conversion/errors.h"
#include "formats/descriptor_reader.h"
#include "formats/descriptor_tree_builder.h"
#include "formats/markup_guard.h"
#include "formats/parse_error_message.h"

namespace quib {

namespace {

constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET;
constexpr std::size_t kChunkSize = 256 * 1024;

// Entities may expand a document, but not beyond this: four times its size (more than any
// encoding needs to become UTF-8) plus an allowance for small documents.
constexpr std::size_t kExpansionFactor = 4;
constexpr std::size_t kExpansionAllowance = 1024 * 1024;

struct ParseFailure {
  std::string reason;
  int line = 0;
  std::string encoding;  // of the document's bytes, for the excerpt; empty for UTF-8
};

std::string_view View(const xmlChar* text) {
  return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}
std::string_view View(const xmlChar* text, int length) {
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

// libxml2 hands names over as pointers into its dictionary, the same pointer for the same text
// throughout a parse (entity contexts share the dictionary). Caching ids by pointer saves hashing
// the text of every name of every element.
class NameCache {
 public:
  using NameId = DescriptorDocument::NameId;
  explicit NameCache(DescriptorDocument& document) : document_(document) {}

  // prefix:local, or local alone when prefix is null.
  NameId Qualified(const xmlChar* prefix, const xmlChar* local) {
    if (local == nullptr) return DescriptorDocument::kEmptyName;
    const auto key =
        reinterpret_cast<std::uintptr_t>(local) ^ reinterpret_cast<std::uintptr_t>(prefix) * 31;
    Entry& entry = entries_[(key >> 4) % entries_.size()];
    if (entry.local != local || entry.prefix != prefix) {
      std::string name;
      if (prefix != nullptr) name.append(View(prefix)).append(":");
      name.append(View(local));
      entry = {prefix, local, document_.Intern(name)};
    }
    return entry.id;
  }

 private:
  struct Entry {
    const xmlChar* prefix = nullptr;
    const xmlChar* local = nullptr;
    NameId id = 0;
  };
  DescriptorDocument& document_;
  std::array<Entry, 256> entries_{};
};

// One parse: the builder and what went wrong. libxml2's own SAX2 handlers, which keep the DTD and
// its entities, need the parser context as their callback data, so the callbacks find the
// session of their thread instead.
struct ParseSession {
  explicit ParseSession(DescriptorDocument& document, std::size_t budget)
      : builder(document, budget), names(document) {}

  DescriptorTreeBuilder builder;
  NameCache names;
  MarkupGuard guard;
  xmlParserCtxtPtr context = nullptr;
  std::optional<ParseFailure> failure;
  std::exception_ptr exception;  // raised in a callback, rethrown once libxml2 has returned
  bool stopped = false;
};

thread_local ParseSession* active_session = nullptr;

// The line the main document has reached, whichever entity is being read.
int CurrentLine(const ParseSession& session) {
  const xmlParserCtxtPtr context = session.context;
  if (context == nullptr || context->inputNr < 1) return 0;
  return context->inputTab[0]->line;
}

// The encoding the main document is being decoded from; empty for UTF-8.
std::string CurrentEncoding(const ParseSession& session) {
  const xmlParserCtxtPtr context = session.context;
  if (context == nullptr || context->inputNr < 1) return "";
  const xmlParserInputBufferPtr buffer = context->inputTab[0]->buf;
  if (buffer != nullptr && buffer->encoder != nullptr && buffer->encoder->name != nullptr) {
    return buffer->encoder->name;
  }
  return "";
}

void Fail(ParseSession& session, std::string reason, int line) {
  if (!session.failure) session.failure = ParseFailure{std::move(reason), line, ""};
  if (session.failure->line == 0) session.failure->line = line;
  if (session.failure->encoding.empty()) session.failure->encoding = CurrentEncoding(session);
}

// Runs one event's work. No exception may cross libxml2's C frames: one is kept and the parse
// abandoned. The parse is also abandoned once the builder refuses the document.
// Abandons the parse: the main context and, when the events of an entity's content come from a
// parser context of its own, that one too. Safe from inside any SAX callback.
void StopAll(ParseSession& session, void* parser_context) {
  session.stopped = true;
  xmlStopParser(session.context);
  if (parser_context != session.context) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(parser_context));
  }
}

// Runs one event's work. No exception may cross libxml2's C frames: one is kept and the parse
// abandoned. The parse is also abandoned once the builder refuses the document.
template <class Work>
void HandleEvent(void* parser_context, Work&& work) {
  ParseSession& session = *active_session;
  if (session.stopped) return;
  try {
    work(session);
  } catch (...) {
    session.exception = std::current_exception();
    StopAll(session, parser_context);
    return;
  }
  if (!session.builder.Refusal().empty()) {
    Fail(session, std::string(session.builder.Refusal()), CurrentLine(session));
    StopAll(session, parser_context);
  }
}

// libxml2's message without its trailing line break; a break inside it (some messages add the
// offending bytes on a line of their own) becomes a space, so that the line number stays on the
// message's second line.
std::string OneLine(std::string_view message) {
  std::string line;
  for (char c : message) {
    if (c != '\r' && c != '\n') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// libxml2 reports every error here while a parse runs, also those of entity contexts and of the
// encoding converters. The first error is the reason; a later one may supply the line that the
// first lacks (a conversion failure is found before the parser reaches its line).
void RecordError(void* data, xmlErrorPtr error) {
  auto* session = static_cast<ParseSession*>(data);
  if (error == nullptr || error->level < XML_ERR_ERROR) return;
  // An error inside an entity's content counts lines of that content: take the document's line.
  const bool in_document = error->ctxt == nullptr || error->ctxt == session->context;
  Fail(*session, OneLine(error->message == nullptr ? "Unknown XML error" : error->message),
       in_document ? error->line : CurrentLine(*session));
}

// Installed once for the whole process: no descriptor may make the program read another file or
// reach the network, whatever its DTD declares.
xmlParserInputPtr RefuseExternalEntity(const char* url, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/) {
  // The parser carries on without the entity (halting it from inside the loader is not safe);
  // the session ignores every later event and the parse fails.
  if (active_session != nullptr) {
    Fail(*active_session,
         std::string("External entity \"") + (url ? url : "") +
             "\" refused: a descriptor may not refer to other files",
         CurrentLine(*active_session));
    active_session->stopped = true;
  }
  return nullptr;
}

// The guard's refusal ends the parse.
void Refuse(ParseSession& session, void* parser_context, const MarkupRefusal& refusal) {
  Fail(session, refusal.reason, refusal.line != 0 ? refusal.line : CurrentLine(session));
  StopAll(session, parser_context);
}

void OnStartElement(void* data, const xmlChar* local_name, const xmlChar* prefix,
                    const xmlChar* uri, int namespace_count, const xmlChar** namespaces,
                    int attribute_count, int /*defaulted_count*/, const xmlChar** attributes) {
  HandleEvent(data, [&](ParseSession& session) {
    if (const auto refusal = session.guard.ElementStarted(namespace_count)) {
      return Refuse(session, data, *refusal);
    }
    session.builder.StartElement(session.names.Qualified(prefix, local_name),
                                 session.names.Qualified(nullptr, uri));
    // Namespace declarations are attributes of the element, as in the DOM.
    for (int i = 0; i < namespace_count; ++i) {
      std::string name = "xmlns";
      if (namespaces[2 * i] != nullptr) name.append(":").append(View(namespaces[2 * i]));
      session.builder.Attribute(session.builder.Document().Intern(name),
                                View(namespaces[2 * i + 1]));
    }
    // Five pointers per attribute: local name, prefix, URI, value start, value end.
    for (int i = 0; i < attribute_count; ++i) {
      const xmlChar** attribute = attributes + 5 * i;
      session.builder.Attribute(session.names.Qualified(attribute[1], attribute[0]),
                                View(attribute[3], static_cast<int>(attribute[4] - attribute[3])));
    }
  });
}

void OnEndElement(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
  HandleEvent(data, [](ParseSession& session) {
    session.guard.ElementEnded();
    session.builder.EndElement();
  });
}

void OnCharacters(void* data, const xmlChar* text, int length) {
  HandleEvent(data, [&](ParseSession& session) { session.builder.Characters(View(text, length)); });
}

void OnCData(void* data, const xmlChar* text, int length) {
  HandleEvent(data, [&](ParseSession& session) { session.builder.CData(View(text, length)); });
}

// Comments and processing instructions inside the DTD are not part of the tree.
bool InDtd(const ParseSession& session) { return session.context->inSubset != 0; }

void OnComment(void* data, const xmlChar* text) {
  HandleEvent(data, [&](ParseSession& session) {
    if (!InDtd(session)) session.builder.Comment(View(text));
  });
}

void OnProcessingInstruction(void* data, const xmlChar* target, const xmlChar* text) {
  HandleEvent(data, [&](ParseSession& session) {
    if (!InDtd(session)) session.builder.ProcessingInstruction(View(target), View(text));
  });
}

// Every entity reference, in content and in attribute values, is looked up here before libxml2
// substitutes it: its replacement text is charged to the budget. Once the budget is spent the
// parse stops at once, before the expansion is built.
xmlEntityPtr OnGetEntity(void* parser_context, const xmlChar* name) {
  const xmlEntityPtr entity = xmlSAX2GetEntity(parser_context, name);
  ParseSession& session = *active_session;
  if (entity != nullptr && !session.stopped &&
      !session.builder.ChargeExpansion(static_cast<std::size_t>(std::max(entity->length, 0)))) {
    Fail(session, std::string(session.builder.Refusal()), CurrentLine(session));
    StopAll(session, parser_context);
  }
  return session.stopped ? nullptr : entity;
}

// Declarations pass the guard before libxml2 keeps them.
void OnEntityDeclaration(void* parser_context, const xmlChar* name, int type,
                         const xmlChar* public_id, const xmlChar* system_id, xmlChar* content) {
  ParseSession& session = *active_session;
  if (session.stopped) return;
  if (content != nullptr) {
    if (const auto refusal = session.guard.EntityDeclared(View(name), View(content))) {
      return Refuse(session, parser_context, *refusal);
    }
  }
  xmlSAX2EntityDecl(parser_context, name, type, public_id, system_id, content);
}

void OnAttributeDeclaration(void* parser_context, const xmlChar* element, const xmlChar* name,
                            int type, int default_kind, const xmlChar* default_value,
                            xmlEnumerationPtr values) {
  ParseSession& session = *active_session;
  const bool with_default = default_value != nullptr && default_kind != XML_ATTRIBUTE_IMPLIED &&
                            default_kind != XML_ATTRIBUTE_REQUIRED;
  if (!session.stopped) {
    if (const auto refusal =
            session.guard.AttributeDeclared(View(element), View(name), with_default)) {
      Refuse(session, parser_context, *refusal);
    }
  }
  if (session.stopped) {
    if (values != nullptr) xmlFreeEnumeration(values);
    return;
  }
  xmlSAX2AttributeDecl(parser_context, element, name, type, default_kind, default_value, values);
}

// After an error libxml2 goes on with its events off, so the guard no longer sees the
// declarations that a parameter entity would bring: none is expanded any more.
xmlEntityPtr OnGetParameterEntity(void* parser_context, const xmlChar* name) {
  const ParseSession& session = *active_session;
  if (session.stopped || session.failure) return nullptr;
  return xmlSAX2GetParameterEntity(parser_context, name);
}

xmlSAXHandler MakeHandler() {
  xmlSAXHandler handler{};
  xmlSAXVersion(&handler, 2);  // libxml2's own SAX2 handlers for the DTD and entities
  handler.startElementNs = OnStartElement;
  handler.endElementNs = OnEndElement;
  handler.characters = OnCharacters;
  handler.ignorableWhitespace = OnCharacters;
  handler.cdataBlock = OnCData;
  handler.comment = OnComment;
  handler.processingInstruction = OnProcessingInstruction;
  handler.reference = nullptr;
  handler.getEntity = OnGetEntity;
  handler.entityDecl = OnEntityDeclaration;
  handler.attributeDecl = OnAttributeDeclaration;
  handler.getParameterEntity = OnGetParameterEntity;
  return handler;
}

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

// Routes libxml2's errors on this thread to the session while it lives.
class ErrorRouting {
 public:
  explicit ErrorRouting(ParseSession& session)
      : previous_handler_(xmlStructuredError), previous_context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(&session, RecordError);
    active_session = &session;
  }
  ~ErrorRouting() {
    active_session = nullptr;
    xmlSetStructuredErrorFunc(previous_context_, previous_handler_);
  }
  ErrorRouting(const ErrorRouting&) = delete;
  ErrorRouting& operator=(const ErrorRouting&) = delete;

 private:
  xmlStructuredErrorFunc previous_handler_;
  void* previous_context_;
};

struct ContextDeleter {
  void operator()(xmlParserCtxtPtr context) const {
    if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);  // holds only the DTD
    xmlFreeParserCtxt(context);
  }
};

// Bytes the decoder was left with at the end: a character cut short, such as the odd last byte
// of a UTF-16 document.
bool EndsInsideCharacter(xmlParserCtxtPtr context) {
  if (context->inputNr < 1 || context->inputTab[0]->buf == nullptr) return false;
  const xmlBufPtr raw = context->inputTab[0]->buf->raw;
  return raw != nullptr && xmlBufUse(raw) > 0;
}

// The guard sees each piece before the parser; false when it refuses the document.
bool Admit(ParseSession& session, std::string_view piece) {
  const auto refusal = session.guard.BeforeInput(CurrentEncoding(session), piece);
  if (!refusal) return true;
  Fail(session, refusal->reason, refusal->line != 0 ? refusal->line : CurrentLine(session));
  session.stopped = true;
  return false;
}

// Feeds the whole document to the parser, chunk by chunk, so that libxml2 decodes and keeps only
// a window of it.
void Parse(ParseSession& session, std::string_view bytes) {
  xmlSAXHandler handler = MakeHandler();
  // The first bytes let libxml2 detect the encoding before anything is parsed.
  const int first = static_cast<int>(std::min<std::size_t>(bytes.size(), 4));
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
      xmlCreatePushParserCtxt(&handler, nullptr, bytes.data(), first, nullptr));
  if (!context) throw std::bad_alloc();
  session.context = context.get();
  xmlCtxtUseOptions(context.get(), kParseOptions);

  std::size_t at = static_cast<std::size_t>(first);
  int status = 0;
  // The guard reads what follows the XML declaration in the encoding the declaration names, so
  // the declaration goes alone.
  if (Admit(session, bytes.substr(0, at))) {
    const std::size_t declaration_end = session.guard.FirstPieceEnd(bytes);
    do {
      const std::size_t end = at < declaration_end ? declaration_end : bytes.size();
      const std::size_t size = std::min(kChunkSize, end - at);
      const bool last = at + size == bytes.size();
      if (!Admit(session, bytes.substr(at, size))) break;
      status = xmlParseChunk(context.get(), bytes.data() + at, static_cast<int>(size), last);
      at += size;
    } while (status == 0 && !session.stopped && at < bytes.size());
  }
  if (status == 0 && !session.stopped && bytes.size() <= 4) {
    status = xmlParseChunk(context.get(), nullptr, 0, 1);
  }

  if (!session.failure && (status != 0 || !context->wellFormed)) {
    Fail(session, "The descriptor is not a well-formed XML document", CurrentLine(session));
  }
  if (!session.failure && EndsInsideCharacter(context.get())) {
    Fail(session, "The descriptor ends inside a character", CurrentLine(session));
  }
  if (!session.failure) session.builder.Finish();
  session.context = nullptr;
}

}  // namespace

DescriptorDocument ParseDescriptor(std::string_view bytes) {
  if (bytes.empty()) {
    // libxml2 refuses to start on no bytes at all; this is its own reason for an empty document.
    throw EDOMParseError(ParseErrorMessage("Document is empty", 1, bytes, ""));
  }
  if (bytes.size() > kMaxDescriptorSize) throw EDOMParseError(TooLargeMessage(bytes.size()));
  InitializeOnce();

  DescriptorDocument document;
  document.Reserve(bytes.size());
  const std::size_t budget =
      std::min<std::size_t>(bytes.size() * kExpansionFactor + kExpansionAllowance,
                            std::numeric_limits<std::uint32_t>::max());
  ParseSession session(document, budget);
  {
    ErrorRouting routing(session);
    Parse(session, bytes);
  }
  if (session.exception) std::rethrow_exception(session.exception);
  if (session.failure) {
    const ParseFailure& failure = *session.failure;
    throw EDOMParseError(ParseErrorMessage(failure.reason, failure.line, bytes, failure.encoding));
  }
  return document;
}

}  // namespace quib
