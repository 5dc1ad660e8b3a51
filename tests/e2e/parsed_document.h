// Pages and reports read with libxml2, as another program would read them: the HTML
// parser for pages, with every complaint it has kept for the test; the XML parser for
// reports, with their namespace bound to the prefix t; XPath over both.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

class ParsedDocument {
 public:
  static ParsedDocument Html(const std::string& path);
  static ParsedDocument Xml(const std::string& path);

  bool Read() const { return document_ != nullptr; }
  // The parser's complaints, one line each; none for a well-formed document.
  const std::vector<std::string>& Complaints() const { return complaints_; }

  // The nodes that the expression selects, in document order, from the context node
  // (the document when null).
  std::vector<xmlNode*> Nodes(const std::string& xpath, xmlNode* context = nullptr) const;
  // XPath's string() of the expression: the text of the first node selected, UTF-8.
  std::string String(const std::string& xpath, xmlNode* context = nullptr) const;
  std::vector<std::string> Strings(const std::string& xpath, xmlNode* context = nullptr) const;
  std::size_t Count(const std::string& xpath, xmlNode* context = nullptr) const;

 private:
  struct FreeDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
  };

  std::unique_ptr<xmlDoc, FreeDocument> document_;
  std::vector<std::string> complaints_;
};

}  // namespace e2e
