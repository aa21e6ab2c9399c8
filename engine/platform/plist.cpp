/*
 * Converts between XML property lists and Value trees. Reading goes through parseDocument, which
 * limits the size, lets pugixml build a tree, steps inside an outer <plist> and hands the root
 * element to the recursive Parser; rootDict then narrows the result for callers that need a
 * dictionary. Writing walks the Value tree recursively into a pugixml document and saves that as
 * text. Any failure while reading discards the whole document, except a real that is not finite,
 * which becomes a Null value.
 */
#include "engine/platform/plist.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine::plist {
namespace {

// Deeper documents are refused instead of recursing until the stack runs out.
constexpr int kMaxDepth = 200;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool decodeBase64(const char* text, ValueBytes& out) {
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Data in a plist is usually wrapped and indented, so blanks may stand anywhere, even
        // after the padding.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // Once a "=" was seen, only blanks and more "=" may follow; any other character makes the
        // text invalid.
        const char* hit = padding ? nullptr : std::strchr(kBase64, c);
        if (!hit || c == '\0') return false;
        // Old bits run off the top of the unsigned accumulator, which does no harm: fewer than 8
        // bits are ever still waiting.
        acc = (acc << 6) | static_cast<uint32_t>(hit - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

std::string encodeBase64(const ValueBytes& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for an empty or one-byte input.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kBase64[(n >> s) & 63];
    }
    if (size_t rest = data.size() - i) {
        // The missing bytes count as zero and their characters become "=": 0x41 0x42 gives "QUI=",
        // 0x41 alone gives "QQ==".
        uint32_t n = data[i] << 16;
        if (rest == 2) n |= data[i + 1] << 8;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += rest == 2 ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string trimmed(const char* text) {
    std::string s(text);
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

struct Parser {
    std::string error;

    // Keeps the first reason only, and returns false so that a caller can fail and return in one
    // statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // Turns one element into a Value, calling itself for the children of dict and array. `out` is
    // assigned only when the element succeeds, and a failure in a child ends the whole parse. The
    // root has depth 0, so depth 200 is still read and 201 is refused.
    bool parse(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        std::string name = node.name();
        if (name == "dict") {
            ValueMap map;
            for (pugi::xml_node key = node.first_child(); key; key = key.next_sibling()) {
                // The document is loaded with its blank text kept, so the line breaks and
                // indentation between elements show up here as nodes to skip.
                if (key.type() != pugi::node_element) continue;
                if (std::strcmp(key.name(), "key") != 0)
                    return fail("<" + std::string(key.name()) + "> where a <key> belongs");
                pugi::xml_node value = key.next_sibling();
                while (value && value.type() != pugi::node_element) value = value.next_sibling();
                if (!value)
                    return fail("key \"" + std::string(key.text().get()) + "\" without a value");
                Value v;
                if (!parse(value, v, depth + 1)) return false;
                // A refused number leaves its key out, so the reader's default applies.
                if (!v.isNull()) map[key.text().get()] = std::move(v);
                // Moves on to the value, so the loop's next step starts after the pair and does
                // not take the value for a key. When a key occurs twice, the later value replaces
                // the earlier one.
                key = value;
            }
            out = Value(std::move(map));
        } else if (name == "array") {
            ValueVector vec;
            for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
                if (item.type() != pugi::node_element) continue;
                Value v;
                if (!parse(item, v, depth + 1)) return false;
                // Unlike in a dict, a Null from a refused real stays in the array, so the items
                // after it keep their indexes.
                vec.push_back(std::move(v));
            }
            out = Value(std::move(vec));
        } else if (name == "string" || name == "date") {
            // A date becomes an ordinary string value, so writing it again produces <string>, not
            // <date>.
            out = Value(std::string(node.text().get()));
        } else if (name == "integer") {
            std::string t = trimmed(node.text().get());
            int64_t n = 0;
            // from_chars stops at the first character it cannot use, hence the check that it
            // reached the end: "12px" is refused, and so are "+5" and a number beyond 64 bits.
            auto res = std::from_chars(t.data(), t.data() + t.size(), n);
            if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size())
                return fail("bad integer \"" + t + "\"");
            out = Value(n);
        } else if (name == "real") {
            std::string t = trimmed(node.text().get());
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            if (t.empty() || *end != '\0') return fail("bad real \"" + t + "\"");
            // strtod also accepts "nan" and "inf" and returns infinity for "1e999"; such a value
            // becomes Null instead of failing the document.
            if (std::isfinite(d)) {
                out = Value(d);
            } else {
                logWarn("plist: real \"%s\" is not a finite number; left out", t.c_str());
                out = Value();
            }
        } else if (name == "true" || name == "false") {
            out = Value(name == "true");
        } else if (name == "data") {
            ValueBytes bytes;
            if (!decodeBase64(node.text().get(), bytes)) return fail("bad base64 data");
            out = Value::fromData(std::move(bytes));
        } else {
            return fail("unknown element <" + name + ">");
        }
        return true;
    }
};

std::optional<Value> parseDocument(const char* data, size_t size, const std::string& what) {
    // The largest real plist (a sprite sheet) is about 20 KB; particle files with an embedded
    // picture stay far below this too. The XML tree takes several times the file's size.
    constexpr size_t kMaxDocumentBytes = 4u << 20;
    if (size > kMaxDocumentBytes) {
        logWarn("plist: %s has %zu bytes, more than a plist may have (%zu); not read", what.c_str(),
                size, kMaxDocumentBytes);
        return std::nullopt;
    }
    pugi::xml_document doc;
    // Without parse_ws_pcdata pugixml drops text made only of blanks, and a <string> holding a
    // single space would read as empty.
    pugi::xml_parse_result res =
        doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata);
    if (!res) {
        logWarn("plist: %s is not well-formed XML (%s at byte %td)", what.c_str(),
                res.description(), res.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    // A bare <dict> document is taken as well as one wrapped in <plist>.
    if (root && std::strcmp(root.name(), "plist") == 0)
        root =
            root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root) {
        logWarn("plist: %s holds no value", what.c_str());
        return std::nullopt;
    }
    Parser parser;
    Value out;
    if (!parser.parse(root, out, 0)) {
        logWarn("plist: %s: %s", what.c_str(), parser.error.c_str());
        return std::nullopt;
    }
    return out;
}

// An absent value passes through without a message, since parseDocument or loadFile has already
// logged the reason.
std::optional<ValueMap> rootDict(std::optional<Value> v, const std::string& what) {
    if (!v) return std::nullopt;
    if (v->getType() != Value::Type::Map) {
        logWarn("plist: the root of %s is not a dict", what.c_str());
        return std::nullopt;
    }
    return v->asValueMap();
}

std::optional<Value> loadFile(const std::string& name) {
    FileUtils& fu = FileUtils::getInstance();
    // Checked apart from the read, because getDataFromFile returns the same empty result for a
    // missing file and an unreadable one. An empty result then fails in parseDocument, which logs
    // it.
    if (!fu.isFileExist(name)) {
        logWarn("plist: \"%s\" not found", name.c_str());
        return std::nullopt;
    }
    auto data = fu.getDataFromFile(name);
    return parseDocument(reinterpret_cast<const char*>(data.data()), data.size(),
                         "\"" + name + "\"");
}

// Appends `v` as a child of `parent`; a Null appends nothing, so it vanishes from an array and the
// later items move up.
void write(pugi::xml_node parent, const Value& v) {
    switch (v.getType()) {
        case Value::Type::Null:
            break;
        case Value::Type::Bool:
            parent.append_child(v.asBool() ? "true" : "false");
            break;
        case Value::Type::Int:
            parent.append_child("integer").text().set(v.asString().c_str());
            break;
        case Value::Type::Double:
            parent.append_child("real").text().set(v.asString().c_str());
            break;
        case Value::Type::String:
            parent.append_child("string").text().set(v.asString().c_str());
            break;
        case Value::Type::Data:
            parent.append_child("data").text().set(encodeBase64(v.asData()).c_str());
            break;
        case Value::Type::Vector: {
            pugi::xml_node arr = parent.append_child("array");
            for (const auto& item : v.asValueVector()) write(arr, item);
            break;
        }
        case Value::Type::Map: {
            pugi::xml_node dict = parent.append_child("dict");
            for (const auto& [key, item] : v.asValueMap()) {
                // The test must come before the key is written: a key without a value is a
                // document that parse refuses.
                if (item.isNull()) continue;
                dict.append_child("key").text().set(key.c_str());
                write(dict, item);
            }
            break;
        }
    }
}

}  // namespace

std::optional<Value> readValueString(const std::string& xml) {
    return parseDocument(xml.data(), xml.size(), "document");
}
std::optional<Value> readValueFile(const std::string& name) {
    return loadFile(name);
}
std::optional<ValueMap> readString(const std::string& xml) {
    return rootDict(readValueString(xml), "document");
}
std::optional<ValueMap> readFile(const std::string& name) {
    return rootDict(loadFile(name), "\"" + name + "\"");
}

std::string writeString(const Value& root) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    write(plist, root);
    std::ostringstream out;
    // The declaration is saved as the node added above; the flag only keeps pugixml from adding
    // one of its own.
    doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration);
    return out.str();
}

bool writeFile(const Value& root, const std::string& path) {
    return FileUtils::getInstance().writeStringToFile(writeString(root), path);
}

}  // namespace engine::plist
