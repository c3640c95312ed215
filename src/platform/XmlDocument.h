#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

// A parsed XML document with child-path selection and attribute lookup. Paths are
// slash-separated element names from the root ("GameName/noof"); the first match wins.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Empty with the parser's message in `error` when the text is not well-formed XML.
    static std::optional<XmlDocument> Parse(std::string_view text, std::string& error);
    static std::optional<XmlDocument> Load(const std::string& path, std::string& error);

    bool HasNode(std::string_view path) const;
    // The attribute of the first element at the path; none when either is missing.
    std::optional<std::string> Attribute(std::string_view path, std::string_view name) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};
