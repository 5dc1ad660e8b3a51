/*
 * Wraps libxml2 file parsing and XPath queries. Html and Xml parse with network access disabled,
 * while a ComplaintCollector routes the library's errors into the new object's list, so complaints
 * are kept even when parsing fails and document_ stays null. Every query goes through Evaluate,
 * which binds prefix t to the report namespace and starts from the given node or the document.
 * Nodes, Strings and Count use its node set, and String uses XPath string(). Returned node
 * pointers belong to the document and live only as long as the ParsedDocument.
 */
#include "parsed_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <stdexcept>

namespace e2e {
namespace {

constexpr const char* kReportNamespace = "urn:tavo:trans-info:v1.0";

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Keeps the complaints libxml2 raises on this thread while the object lives.
class ComplaintCollector {
 public:
  explicit ComplaintCollector(std::vector<std::string>& complaints) {
    // The structured error handler is per-thread global state, and the destructor resets it, so
    // only errors raised during this parse reach the vector passed as user data.
    xmlSetStructuredErrorFunc(&complaints, &Keep);
  }
  ~ComplaintCollector() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
  ComplaintCollector(const ComplaintCollector&) = delete;
  ComplaintCollector& operator=(const ComplaintCollector&) = delete;

 private:
  static void Keep(void* complaints, xmlError* error) {
    std::string text = "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "?");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    static_cast<std::vector<std::string>*>(complaints)->push_back(text);
  }
};

struct FreeXPathContext {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct FreeXPathObject {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using XPathResult = std::unique_ptr<xmlXPathObject, FreeXPathObject>;

XPathResult Evaluate(xmlDoc* document, const std::string& xpath, xmlNode* context) {
  if (document == nullptr) throw std::runtime_error("no document to evaluate " + xpath + " on");
  std::unique_ptr<xmlXPathContext, FreeXPathContext> xpathContext(xmlXPathNewContext(document));
  xmlXPathRegisterNs(xpathContext.get(), X("t"), X(kReportNamespace));
  // Without a context node the document node is the start, so both absolute and relative
  // expressions work from the top.
  xpathContext->node = context != nullptr ? context : reinterpret_cast<xmlNode*>(document);
  XPathResult result(xmlXPathEvalExpression(X(xpath.c_str()), xpathContext.get()));
  // xmlXPathEvalExpression returns null for an expression it cannot compile; throwing stops
  // callers from dereferencing it.
  if (!result) throw std::runtime_error("XPath expression not understood: " + xpath);
  return result;
}

std::string NodeText(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

}  // namespace

ParsedDocument ParsedDocument::Html(const std::string& path) {
  ParsedDocument parsed;
  ComplaintCollector collector(parsed.complaints_);
  parsed.document_.reset(htmlReadFile(path.c_str(), nullptr, HTML_PARSE_NONET));
  return parsed;
}

ParsedDocument ParsedDocument::Xml(const std::string& path) {
  ParsedDocument parsed;
  ComplaintCollector collector(parsed.complaints_);
  parsed.document_.reset(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
  return parsed;
}

std::vector<xmlNode*> ParsedDocument::Nodes(const std::string& xpath, xmlNode* context) const {
  XPathResult result = Evaluate(document_.get(), xpath, context);
  std::vector<xmlNode*> nodes;
  // A number, string or boolean result gives an empty vector, not an error.
  if (result->type == XPATH_NODESET && result->nodesetval != nullptr) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) nodes.push_back(result->nodesetval->nodeTab[i]);
  }
  return nodes;
}

std::string ParsedDocument::String(const std::string& xpath, xmlNode* context) const {
  // Wrapping in string() makes XPath convert the result, so an empty selection yields "".
  XPathResult result = Evaluate(document_.get(), "string(" + xpath + ")", context);
  return result->stringval != nullptr ? reinterpret_cast<const char*>(result->stringval) : "";
}

std::vector<std::string> ParsedDocument::Strings(const std::string& xpath, xmlNode* context) const {
  std::vector<std::string> texts;
  for (xmlNode* node : Nodes(xpath, context)) texts.push_back(NodeText(node));
  return texts;
}

std::size_t ParsedDocument::Count(const std::string& xpath, xmlNode* context) const {
  return Nodes(xpath, context).size();
}

}  // namespace e2e
