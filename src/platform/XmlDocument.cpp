/*
 * Parses XML text or a file into a pugixml tree and answers lookups by element path. Load reads
 * the whole file and hands it to Parse, while HasNode and Attribute both walk the tree through
 * Select.
 */
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

namespace {
// Element names only: a path never reaches an attribute or runs a query.
pugi::xml_node Select(const pugi::xml_document& doc, std::string_view path) {
    // The walk starts at the document node, so the first name in the path is the root element's.
    // "GameName/noof" takes child GameName, then its child noof. Each step keeps the first match
    // without going back: a later sibling of the same name is not tried.
    pugi::xml_node node = doc;
    while (!path.empty() && node) {
        const auto slash = path.find('/');
        const std::string name(path.substr(0, slash));
        node = node.child(name.c_str());
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}
}  // namespace

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the unique_ptr needs the complete pugixml type to delete it; the header
// only declares that type.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, std::string& error) {
    XmlDocument out;
    // pugixml expands no declared entities, so a nested-entity bomb cannot grow.
    const pugi::xml_parse_result r = out.doc_->load_buffer(text.data(), text.size());
    if (!r) {
        error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
        return std::nullopt;
    }
    return out;
}

std::optional<XmlDocument> XmlDocument::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

bool XmlDocument::HasNode(std::string_view path) const {
    // An empty path would select the document node itself, which is no element.
    return !path.empty() && Select(*doc_, path);
}

std::optional<std::string> XmlDocument::Attribute(std::string_view path, std::string_view name) const {
    if (path.empty()) return std::nullopt;
    const pugi::xml_node node = Select(*doc_, path);
    if (!node) return std::nullopt;
    const pugi::xml_attribute a = node.attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    // An attribute that is present but empty gives an empty string, not an empty optional.
    return std::string(a.value());
}
