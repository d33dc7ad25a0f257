#include "platform/gdi/FontMemory.h"

#include <unistd.h>

#include <cctype>
#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/Folders.h"

namespace platform::gdi {
namespace {

// The first line; another number is a file of another layout (or of another way of choosing a
// face's size and measures), which is not read.
const char kHeader[] = "sumora remembered fonts 1";
const char kEnd[] = "end";

// One file per program, named after its executable: the faces one program draws, which its
// start reads whole.
std::string memoryPath() {
  char link[4096];
  ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
  std::string program = length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
  program = program.substr(program.rfind('/') + 1);
  for (char& c : program)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  if (program.empty()) return {};
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/sumora/fonts-" + program;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/sumora/fonts-" + program;
  return {};
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The measures line: the size, the widest advance, then each character's glyph and advance.
// A file damaged or changed by hand must not give the layout a measure that is not a number or
// is beyond any font's, nor a glyph beyond any font's numbering.
bool plausible(double measure) {
  return std::isfinite(measure) && measure >= 0 && measure <= 10000;
}

bool readMeasures(const std::string& line, RememberedFace* face) {
  const char* at = line.c_str();
  char* end = nullptr;
  face->size = std::strtod(at, &end);
  if (end == at) return false;
  const long maxWidth = std::strtol(at = end, &end, 10);
  if (end == at || !plausible(face->size) || face->size == 0 || !plausible(static_cast<double>(maxWidth)))
    return false;
  face->maxWidth = static_cast<int>(maxWidth);
  for (int byte = 0; byte < 256; ++byte) {
    face->glyph[byte] = std::strtoul(at = end, &end, 10);
    if (end == at || face->glyph[byte] > 0xFFFFFF) return false;
    face->advance[byte] = std::strtod(at = end, &end);
    if (end == at || !plausible(face->advance[byte])) return false;
  }
  return *end == '\0';
}

bool readFace(std::istream& in, RememberedFace* face) {
  std::string line;
  if (!std::getline(in, line) || line.rfind("pattern ", 0) != 0) return false;
  face->pattern = line.substr(8);
  if (!std::getline(in, line) || line.rfind("file ", 0) != 0) return false;
  face->file = line.substr(5);
  if (!std::getline(in, line) || line.rfind("measures ", 0) != 0) return false;
  return readMeasures(line.substr(9), face) && !face->pattern.empty();
}

}  // namespace

bool FontMemory::parse(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  FontConfigurationStamp stamp;
  std::map<std::string, RememberedFace> faces;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == kEnd) {
      ended = true;
      break;
    }
    if (line.rfind("face ", 0) == 0) {
      RememberedFace face;
      if (!readFace(in, &face)) return false;
      faces[line.substr(5)] = face;
    } else if (!stamp.takeLine(line)) {
      return false;
    }
  }
  // A file cut short (a crash while it was written) is not trusted, nor one made under another
  // configuration.
  if (!ended || !stamp.holdsNow()) return false;
  faces_ = std::move(faces);
  return true;
}

void FontMemory::load() {
  if (loaded_) return;
  loaded_ = true;
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  parse(bytes.str());
}

const RememberedFace* FontMemory::recall(const std::string& key) {
  load();
  auto found = faces_.find(key);
  return found == faces_.end() ? nullptr : &found->second;
}

std::string FontMemory::bytes(const FontConfigurationStamp& stamp) const {
  std::string text = std::string(kHeader) + "\n";
  for (const std::string& line : stamp.lines()) text += line + "\n";
  for (const auto& [key, face] : faces_) {
    text.append("face ").append(key).append("\npattern ").append(face.pattern);
    text.append("\nfile ").append(face.file).append("\nmeasures ").append(number(face.size));
    text.append(" ").append(std::to_string(face.maxWidth));
    for (int byte = 0; byte < 256; ++byte)
      text.append(" ")
          .append(std::to_string(face.glyph[byte]))
          .append(" ")
          .append(number(face.advance[byte]));
    text += "\n";
  }
  return text + kEnd + "\n";
}

void FontMemory::remember(const std::string& key, const RememberedFace& face) {
  load();
  if (path_.empty() || face.pattern.empty() || key.find('\n') != std::string::npos) return;
  faces_[key] = face;
  std::vector<std::string> files;
  for (const auto& [known, remembered] : faces_) files.push_back(remembered.file);
  FontConfigurationStamp stamp;
  if (!FontConfigurationStamp::ofLoadedConfiguration(files, &stamp)) return;
  if (makeFolders(path_.substr(0, path_.rfind('/')), 0700)) replaceFileAtomically(path_, bytes(stamp), 0600);
}

FontMemory& fontMemory() {
  static FontMemory memory(memoryPath());
  return memory;
}

}  // namespace platform::gdi
