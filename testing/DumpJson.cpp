/*
 * Parses JSON by recursive descent: value looks at the next character and hands over to object,
 * array, string or strtod, and each moves the shared position at_ past what it read. Failure
 * travels up as false while at_ stays where reading stopped, and parse turns that into the error
 * text. The lookup operators answer a missing name or index with a shared null value, so lookups
 * can be chained without checks between them.
 */
#include "testing/DumpJson.h"

#include <cstdlib>

namespace dump {
namespace {

// Keeps a reference to the text, which must therefore outlive the reader.
class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool value(Json& out) {
    skipSpace();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') return object(out);
    if (c == '[') return array(out);
    if (c == '"') {
      out.kind = Json::Kind::String;
      return string(out.text);
    }
    if (word("true")) {
      out.kind = Json::Kind::Boolean;
      out.boolean = true;
      return true;
    }
    if (word("false")) {
      out.kind = Json::Kind::Boolean;
      return true;
    }
    // Leaves out untouched, which is null only because callers pass a freshly made Json.
    if (word("null")) return true;
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    out.number = std::strtod(start, &end);
    // strtod that moves nowhere has found no number; on "12," it moves two characters and leaves
    // the comma to the caller.
    if (end == start) return false;
    out.kind = Json::Kind::Number;
    at_ += static_cast<size_t>(end - start);
    return true;
  }

  bool atEnd() {
    skipSpace();
    return at_ == text_.size();
  }
  size_t position() const { return at_; }

 private:
  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  bool word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    // compare shortens the range at the end of the text, so a cut-off "tru" is unequal and not
    // read past.
    if (text_.compare(at_, n, w) != 0) return false;
    at_ += n;
    return true;
  }
  bool expect(char c) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Code E9 takes the middle branch: E9 >> 6 is 3, giving C3, and the low six bits, 29, give A9.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // Appends to out, so the caller must pass an empty string. Bytes outside escapes are copied
  // unchanged, which lets UTF-8 through.
  bool string(std::string& out) {
    if (!expect('"')) return false;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      char e = text_[at_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          appendUtf8(out, static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16)));
          at_ += 4;
          break;
        }
        // Quote, backslash and slash stand for themselves after a backslash.
        default:
          out += e;
          break;
      }
    }
    return false;
  }
  bool array(Json& out) {
    out.kind = Json::Kind::Array;
    // Cannot fail, as value has already seen the bracket; it only steps over it.
    expect('[');
    if (expect(']')) return true;
    do {
      Json item;
      if (!value(item)) return false;
      out.items.push_back(std::move(item));
    } while (expect(','));
    return expect(']');
  }
  bool object(Json& out) {
    out.kind = Json::Kind::Object;
    expect('{');
    if (expect('}')) return true;
    do {
      std::string name;
      skipSpace();
      if (!string(name) || !expect(':')) return false;
      Json member;
      if (!value(member)) return false;
      // A repeated name overwrites, so the last one counts.
      out.members[name] = std::move(member);
    } while (expect(','));
    return expect('}');
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](const std::string& name) const {
  static const Json none;
  auto found = members.find(name);
  return found == members.end() ? none : found->second;
}

const Json& Json::operator[](size_t index) const {
  static const Json none;
  return index < items.size() ? items[index] : none;
}

Json Json::parse(const std::string& text, std::string* error) {
  Reader reader(text);
  Json result;
  // Anything but space after the value is an error too: "1 2" fails at byte 2.
  if (!reader.value(result) || !reader.atEnd()) {
    if (error) *error = "not JSON near byte " + std::to_string(reader.position());
    return Json{};
  }
  return result;
}

}  // namespace dump
