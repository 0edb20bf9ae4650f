// ParseDescriptorEvents: libxml2 parses, fed block by block, and its SAX2 events go to a reader
// of the descriptor (our own tree, or the packer's streaming reader).
//
// The descriptor is outside input, so the parse is fenced in:
// - no external DTD or entity is ever read: a process-wide entity loader refuses every one, and
//   the document itself is handed over from memory, never by name;
// - XML_PARSE_NOENT lets libxml2 substitute entities itself, where its own amplification checks
//   apply (billion laughs), and delivers attribute values already expanded; those checks do not
//   bound attribute values, so the session also caps everything the events carry at a multiple
//   of the input's size;
// - elements nest at most kMaxDepth deep (libxml2's push parser does not limit nesting);
// - XML_PARSE_HUGE, RECOVER and the DTD loading options stay off, so libxml2's limits on
//   text length and on its dictionary of names hold;
// - a MarkupGuard sees every piece of the document before libxml2 does, and the declarations and
//   elements as they come, so that no markup makes the parse take more than linear time.
#include "formats/descriptor/descriptor_parser.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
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

#include "errors/errors.h"
#include "formats/descriptor/guard/markup_guard.h"
#include "formats/descriptor/parse_error_message.h"
#include "formats/text/windows_code_pages.h"

namespace quib {

namespace {

constexpr int kParseOptions = XML_PARSE_NOENT | XML_PARSE_NONET;
constexpr std::size_t kChunkSize = 64 * 1024;

// Entities may expand a document, but not beyond this: four times its size (more than any
// encoding needs to become UTF-8) plus an allowance for small documents.
constexpr std::size_t kExpansionFactor = 4;
constexpr std::size_t kExpansionAllowance = 1024 * 1024;
// What a node or an attribute costs beyond its text: enough that a flood of empty elements
// spends the budget as surely as a flood of text.
constexpr std::size_t kNodeCost = 4;
constexpr std::size_t kMaxDepth = 256;
// What libxml2 itself keeps while it parses, beyond the few blocks it is fed, bounded so that no
// descriptor makes the parse hold more than a few MiB: the markup it waits to see whole (a start
// tag, a comment, a processing instruction, the DTD) and its dictionary of names, which also
// grows slower with every name past a few thousand. A real descriptor needs a few dozen names
// and no markup longer than a line.
constexpr std::size_t kMaxPendingMarkup = 1024 * 1024;
constexpr int kMaxNames = 10000;
constexpr std::size_t kMaxNameBytes = 1024 * 1024;
constexpr const char* kMarkupTooLarge =
    "A tag, comment, processing instruction or DTD is too large (more than 1 MiB)";
constexpr const char* kTooDeep = "Elements are nested too deeply (more than 256 levels)";

// The reasons that name the document: what it is ("descriptor", "text") is the reader's.
std::string TooManyNames(std::string_view document) {
  return "The " + std::string(document) +
         " uses too many different names (more than 10000, or more than 1 MiB of them)";
}
std::string TooLargeExpansion(std::string_view document) {
  return "Entity expansion makes the " + std::string(document) + " too large";
}

// The document's size, past what libxml2 takes, found while it is read.
struct DocumentTooLarge {
  std::uint64_t size;
};

std::string_view View(const xmlChar* text) { return StartTag::View(text); }
std::string_view View(const xmlChar* text, int length) {
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

// What the events of one document may cost in all, charged as they come. Without a known size
// (a pipe) the budget grows with the bytes read.
class ExpansionBudget {
 public:
  explicit ExpansionBudget(std::optional<std::uint64_t> known_size) {
    if (known_size) limit_ = LimitFor(*known_size);
    fixed_ = known_size.has_value();
  }
  void BytesRead(std::uint64_t total) {
    if (!fixed_) limit_ = LimitFor(total);
  }
  bool Charge(std::size_t cost) {
    if (cost > limit_ - spent_) return false;
    spent_ += cost;
    return true;
  }

 private:
  static std::size_t LimitFor(std::uint64_t size) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(
        size * kExpansionFactor + kExpansionAllowance, std::numeric_limits<std::uint32_t>::max()));
  }
  std::size_t limit_ = 0;
  std::size_t spent_ = 0;
  bool fixed_ = false;
};

// One parse: its reader, its bounds and what went wrong. libxml2's own SAX2 handlers, which keep
// the DTD and its entities, need the parser context as their callback data, so the callbacks
// find the session of their thread instead.
struct ParseSession {
  ParseSession(DescriptorEventHandler& handler, std::optional<std::uint64_t> known_size,
               std::string_view document)
      : handler(handler), budget(known_size), document(document) {}

  DescriptorEventHandler& handler;
  ExpansionBudget budget;
  std::string_view document;
  std::size_t depth = 0;  // elements open
  MarkupGuard guard;
  xmlParserCtxtPtr context = nullptr;
  std::optional<XmlParseFailure> failure;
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

// The column of that line, counted from 1 in characters.
int CurrentColumn(const ParseSession& session) {
  const xmlParserCtxtPtr context = session.context;
  if (context == nullptr || context->inputNr < 1) return 0;
  return context->inputTab[0]->col;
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

void Fail(ParseSession& session, std::string reason, int line, int column) {
  if (!session.failure) session.failure = XmlParseFailure{std::move(reason), line, column, ""};
  if (session.failure->line == 0) {
    session.failure->line = line;
    session.failure->column = column;
  }
  if (session.failure->encoding.empty()) session.failure->encoding = CurrentEncoding(session);
}

// A failure found where the parser stands.
void FailHere(ParseSession& session, std::string reason) {
  Fail(session, std::move(reason), CurrentLine(session), CurrentColumn(session));
}

// Abandons the parse: the main context and, when the events of an entity's content come from a
// parser context of its own, that one too. Safe from inside any SAX callback.
void StopAll(ParseSession& session, void* parser_context) {
  session.stopped = true;
  xmlStopParser(session.context);
  if (parser_context != session.context) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(parser_context));
  }
}

void Refuse(ParseSession& session, void* parser_context, std::string reason) {
  FailHere(session, std::move(reason));
  StopAll(session, parser_context);
}

// The guard's refusal ends the parse.
void FailRefused(ParseSession& session, const MarkupRefusal& refusal) {
  if (refusal.line != 0) {
    Fail(session, refusal.reason, refusal.line, 0);
  } else {
    FailHere(session, refusal.reason);
  }
}
void Refuse(ParseSession& session, void* parser_context, const MarkupRefusal& refusal) {
  FailRefused(session, refusal);
  StopAll(session, parser_context);
}

// Runs one event's work once its cost is charged; a document that has spent its budget is
// refused. No exception may cross libxml2's C frames: one is kept and the parse abandoned.
template <class Work>
void HandleEvent(void* parser_context, std::size_t cost, Work&& work) {
  ParseSession& session = *active_session;
  if (session.stopped) return;
  if (!session.budget.Charge(cost)) {
    return Refuse(session, parser_context, TooLargeExpansion(session.document));
  }
  try {
    session.handler.AtPlace(CurrentLine(session), CurrentColumn(session));
    work(session);
  } catch (...) {
    session.exception = std::current_exception();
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
       in_document ? error->line : CurrentLine(*session),
       in_document ? error->int2 : CurrentColumn(*session));
}

// Installed once for the whole process: no descriptor may make the program read another file or
// reach the network, whatever its DTD declares.
xmlParserInputPtr RefuseExternalEntity(const char* url, const char* /*id*/,
                                       xmlParserCtxtPtr /*context*/) {
  // The parser carries on without the entity (halting it from inside the loader is not safe);
  // the session ignores every later event and the parse fails.
  if (active_session != nullptr) {
    FailHere(*active_session, std::string("External entity \"") + (url ? url : "") +
                                  "\" refused: a " + std::string(active_session->document) +
                                  " may not refer to other files");
    active_session->stopped = true;
  }
  return nullptr;
}

void OnStartElement(void* data, const xmlChar* local_name, const xmlChar* prefix,
                    const xmlChar* uri, int namespace_count, const xmlChar** namespaces,
                    int attribute_count, int /*defaulted_count*/, const xmlChar** attributes) {
  ParseSession& session = *active_session;
  if (session.stopped) return;
  if (!session.budget.Charge(kNodeCost)) {
    return Refuse(session, data, TooLargeExpansion(session.document));
  }
  if (session.depth >= kMaxDepth) return Refuse(session, data, kTooDeep);
  if (const auto refusal = session.guard.ElementStarted(namespace_count)) {
    return Refuse(session, data, *refusal);
  }
  // Namespace declarations are attributes of the element, as in the DOM.
  std::size_t cost = 0;
  for (int i = 0; i < namespace_count; ++i) cost += kNodeCost + View(namespaces[2 * i + 1]).size();
  // Five pointers per attribute: local name, prefix, URI, value start, value end.
  for (int i = 0; i < attribute_count; ++i) {
    cost += kNodeCost + static_cast<std::size_t>(attributes[5 * i + 4] - attributes[5 * i + 3]);
  }
  HandleEvent(data, cost, [&](ParseSession& session) {
    ++session.depth;
    session.handler.StartElement(StartTag(local_name, prefix, uri, namespace_count, namespaces,
                                          attribute_count, attributes));
  });
}

void OnEndElement(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
  HandleEvent(data, 0, [](ParseSession& session) {
    --session.depth;
    session.guard.ElementEnded();
    session.handler.EndElement();
  });
}

void OnCharacters(void* data, const xmlChar* text, int length) {
  HandleEvent(data, static_cast<std::size_t>(length),
              [&](ParseSession& session) { session.handler.Characters(View(text, length)); });
}

void OnCData(void* data, const xmlChar* text, int length) {
  HandleEvent(data, static_cast<std::size_t>(length),
              [&](ParseSession& session) { session.handler.CData(View(text, length)); });
}

// Comments and processing instructions inside the DTD are not part of the document's content.
bool InDtd() { return active_session->context->inSubset != 0; }

void OnComment(void* data, const xmlChar* text) {
  if (active_session->stopped || InDtd()) return;
  HandleEvent(data, kNodeCost + View(text).size(),
              [&](ParseSession& session) { session.handler.Comment(View(text)); });
}

void OnProcessingInstruction(void* data, const xmlChar* target, const xmlChar* text) {
  if (active_session->stopped || InDtd()) return;
  HandleEvent(data, kNodeCost + View(target).size() + View(text).size(),
              [&](ParseSession& session) {
                session.handler.ProcessingInstruction(View(target), View(text));
              });
}

// Every entity reference, in content and in attribute values, is looked up here before libxml2
// substitutes it: its replacement text is charged to the budget. Once the budget is spent the
// parse stops at once, before the expansion is built.
xmlEntityPtr OnGetEntity(void* parser_context, const xmlChar* name) {
  const xmlEntityPtr entity = xmlSAX2GetEntity(parser_context, name);
  ParseSession& session = *active_session;
  if (entity != nullptr && !session.stopped &&
      !session.budget.Charge(static_cast<std::size_t>(std::max(entity->length, 0)))) {
    Refuse(session, parser_context, TooLargeExpansion(session.document));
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
    RegisterWindowsCodePages();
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

// What libxml2 holds once a block is parsed, when it is more than any descriptor needs.
std::optional<std::string> HoldsTooMuch(const ParseSession& session) {
  const xmlParserCtxtPtr context = session.context;
  const xmlParserInputPtr input = context->input;
  if (input != nullptr && input->end != nullptr && input->cur != nullptr &&
      static_cast<std::size_t>(input->end - input->cur) > kMaxPendingMarkup) {
    return kMarkupTooLarge;
  }
  if (context->dict != nullptr &&
      (xmlDictSize(context->dict) > kMaxNames || xmlDictGetUsage(context->dict) > kMaxNameBytes)) {
    return TooManyNames(session.document);
  }
  return std::nullopt;
}

// Reads the next block of the document and checks that the whole stays within what libxml2
// takes.
class BlockReader {
 public:
  BlockReader(DescriptorSource& source, ParseSession& session)
      : source_(source), session_(session) {}
  std::size_t Read(char* block, std::size_t size) {
    const std::size_t got = source_.Read(block, size);
    total_ += got;
    if (total_ > kMaxDescriptorSize) throw DocumentTooLarge{total_};
    session_.budget.BytesRead(total_);
    return got;
  }

 private:
  DescriptorSource& source_;
  ParseSession& session_;
  std::uint64_t total_ = 0;
};

// The guard sees each piece before the parser; false when it refuses the document.
bool Admit(ParseSession& session, std::string_view piece) {
  const auto refusal = session.guard.BeforeInput(CurrentEncoding(session), piece);
  if (!refusal) return true;
  FailRefused(session, *refusal);
  session.stopped = true;
  return false;
}

// Hands one piece to the parser, once the guard has seen it. False when the parse ends here.
bool Feed(ParseSession& session, std::string_view piece, bool last, int& status) {
  if (!Admit(session, piece)) return false;
  status = xmlParseChunk(session.context, piece.data(), static_cast<int>(piece.size()), last);
  if (status != 0 || session.stopped) return false;
  if (const auto refusal = HoldsTooMuch(session)) {
    FailHere(session, *refusal);
    return false;
  }
  return true;
}

// How many bytes of the first block complete the XML declaration that head begins, or 0. The
// declaration goes to the parser alone, so that the guard reads what follows it in the encoding
// it names.
std::size_t DeclarationRest(const ParseSession& session, std::string_view head,
                            std::string_view block) {
  std::string start(head);
  start.append(block);
  const std::size_t end = session.guard.FirstPieceEnd(start);
  return end > head.size() && end < start.size() ? end - head.size() : 0;
}

// Feeds the whole document to the parser, block by block, so that libxml2 decodes and keeps only
// a window of it and no more than two blocks are held here. The next block is read before the
// current one is parsed, so that the last one goes in marked as the end.
void Parse(ParseSession& session, DescriptorSource& source) {
  BlockReader reader(source, session);
  // The first bytes let libxml2 detect the encoding before anything is parsed.
  char head[4];
  const std::size_t first = reader.Read(head, sizeof head);
  if (first == 0) {
    // libxml2 refuses to start on no bytes at all; this is its own reason for an empty document.
    Fail(session, "Document is empty", 1, 1);
    return;
  }
  xmlSAXHandler handler = MakeHandler();
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context(
      xmlCreatePushParserCtxt(&handler, nullptr, head, static_cast<int>(first), nullptr));
  if (!context) throw EOutOfMemory();
  session.context = context.get();
  xmlCtxtUseOptions(context.get(), kParseOptions);

  const auto blocks = std::make_unique_for_overwrite<char[]>(2 * kChunkSize);
  char* current = blocks.get();
  char* next = blocks.get() + kChunkSize;
  std::size_t size = first < sizeof head ? 0 : reader.Read(current, kChunkSize);
  int status = 0;
  if (!Admit(session, std::string_view(head, first))) size = 0;
  if (size == 0 && !session.stopped) status = xmlParseChunk(context.get(), nullptr, 0, 1);
  bool first_block = true;
  while (size > 0) {
    const std::size_t next_size = size < kChunkSize ? 0 : reader.Read(next, kChunkSize);
    std::string_view block(current, size);
    if (first_block) {
      first_block = false;
      const std::size_t declaration = DeclarationRest(session, {head, first}, block);
      if (declaration > 0 && !Feed(session, block.substr(0, declaration), false, status)) break;
      block.remove_prefix(declaration);
    }
    if (!Feed(session, block, next_size == 0, status)) break;
    std::swap(current, next);
    size = next_size;
  }

  if (!session.failure && (status != 0 || !context->wellFormed)) {
    FailHere(session,
             "The " + std::string(session.document) + " is not a well-formed XML document");
  }
  if (!session.failure && EndsInsideCharacter(context.get())) {
    FailHere(session, "The " + std::string(session.document) + " ends inside a character");
  }
  session.context = nullptr;
}

}  // namespace

std::optional<XmlParseFailure> ParseXmlEvents(DescriptorSource& source,
                                              DescriptorEventHandler& handler,
                                              std::string_view document) {
  const std::optional<std::uint64_t> known_size = source.KnownSize();
  if (known_size && *known_size > kMaxDescriptorSize) {
    return XmlParseFailure{TooLargeMessage(*known_size, document)};
  }
  InitializeOnce();

  ParseSession session(handler, known_size, document);
  try {
    ErrorRouting routing(session);
    Parse(session, source);
  } catch (const DocumentTooLarge& too_large) {
    return XmlParseFailure{TooLargeMessage(too_large.size, document)};
  }
  if (session.exception) std::rethrow_exception(session.exception);
  if (!session.failure) handler.EndDocument();
  return session.failure;
}

void ParseDescriptorEvents(DescriptorSource& source, DescriptorEventHandler& handler) {
  const std::optional<XmlParseFailure> failure = ParseXmlEvents(source, handler, "descriptor");
  if (!failure) return;
  if (failure->line == 0) throw EDOMParseError(failure->reason);
  EDOMParseError error(
      ParseErrorMessage(failure->reason, failure->line, source, failure->encoding));
  error.SetLocation({.line = failure->line});
  throw error;
}

}  // namespace quib
