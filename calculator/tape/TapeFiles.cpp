// The tape file (".SR"): the File menu commands, the question before an unsaved tape is dropped,
// and the binary form, little-endian, as other copies of the program read and write it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeState.h"

namespace {

constexpr char signature[7] = {'S', 'u', 'm', 'o', 'r', 'a', '\0'};

class WaitCursor {
 public:
  WaitCursor() {
    SetCapture(shell::mainWindow);
    previous_ = SetCursor(LoadCursor(0, IDC_WAIT));
  }
  ~WaitCursor() {
    SetCursor(previous_);
    ReleaseCapture();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_ = 0;
};

bool writeBytes(FILE* stream, const void* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, stream) == size;
}

bool writeInt16(FILE* stream, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  const unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF),
                                  static_cast<unsigned char>(bits >> 8)};
  return writeBytes(stream, bytes, 2);
}

bool readBytes(FILE* stream, void* bytes, size_t size) {
  return std::fread(bytes, 1, size, stream) == size;
}

bool readInt16(FILE* stream, int16_t* value) {
  unsigned char bytes[2];
  if (!readBytes(stream, bytes, 2)) return false;
  *value = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  return true;
}

float fileVersion() {
  // The version is the text "2.1" as a double, stored in single precision.
  return static_cast<float>(2.1);
}

bool readVersion(FILE* stream, float* version) {
  unsigned char bytes[4];
  if (!readBytes(stream, bytes, 4)) return false;
  const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  std::memcpy(version, &bits, sizeof bits);
  return true;
}

bool writeVersion(FILE* stream) {
  const float version = fileVersion();
  uint32_t bits;
  std::memcpy(&bits, &version, sizeof bits);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>((bits >> 8) & 0xFF),
      static_cast<unsigned char>((bits >> 16) & 0xFF), static_cast<unsigned char>(bits >> 24)};
  return writeBytes(stream, bytes, 4);
}

bool knownUnit(int16_t unit) {
  return unit == DECIMAL_UNIT || (unit >= UNIT_SECONDS && unit <= UNIT_YEARS);
}

void fileMessage(const char* text) {
  MessageBox(shell::mainWindow, text, nullptr, MB_ICONEXCLAMATION);
}

}  // namespace

void Tape::fileCommand(int16_t command) {
  switch (command) {
    case menu_id::FILE_NEW:
      if (queryDiscard()) {
        clear();
        file_.setName(nullptr);
      }
      break;
    case menu_id::FILE_OPEN:
      if (queryDiscard()) load();
      break;
    case menu_id::FILE_CLEAR:
      if (queryDiscard()) clear();
      break;
    case menu_id::FILE_SAVE:
      save();
      break;
    case menu_id::FILE_SAVE_AS:
      if (file_.askName("Save File As", shell::mainWindow)) save();
      break;
    case menu_id::FILE_PRINT:
      print();
      break;
    default:
      break;
  }
}

int16_t Tape::queryDiscard(bool closing) {
  if (!file_.modified()) return 1;
  switch (exitStyle_) {
    case SaveTape:
      // A cancelled save lets the tape go, as the user chose; a failed one keeps it, since
      // the lines would otherwise be lost right after the error was shown. Closing asks, or a
      // disk that refuses every save would keep the program open for ever.
      if (save() >= 0) return 1;
      return closing ? askToExitUnsaved() : 0;
    case AskAboutSaving:
      return askToSave();
    default:
      return 1;
  }
}

int16_t Tape::askToSave() {
  if (!file_.modified()) return 1;
  const int answer = MessageBox(shell::mainWindow, "Do you want to save the current tape before proceeding?",
                                "Confirmation", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return 0;
  // The user asked for the tape to be kept: unless it was written, it stays, also when the
  // name dialog was cancelled.
  if (answer == IDYES && save() <= 0) return 0;
  return 1;
}

int16_t Tape::askToExitUnsaved() {
  const int answer = MessageBox(shell::mainWindow, "Do you want to exit without saving the current tape?",
                                "Confirmation", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  return answer == IDYES ? 1 : 0;
}

int16_t Tape::save() {
  FILE* stream = file_.open("wb", "Save File As", shell::mainWindow, 0);
  if (!stream) return file_.openFailed() ? -1 : 0;
  BOOL written;
  {
    WaitCursor wait;
    if (writeTapeFile(stream)) {
      written = file_.close();
    } else {
      file_.abandon();
      written = FALSE;
    }
    if (written) {
      file_.setModified(false);
      rememberLastTape();
    }
  }
  // The previous file of that name is still whole, and the tape still counts as unsaved.
  if (!written) MessageBox(shell::mainWindow, "Could not write file!", file_.name(), MB_ICONEXCLAMATION);
  return written ? 1 : -1;
}

void Tape::load() {
  // A refused file must not stay the tape's name: a later Save would overwrite it unasked.
  const std::string previousName = file_.name();
  if (!file_.open("rb", "Open File", shell::mainWindow, 0)) return;
  const char* refusal = nullptr;
  {
    WaitCursor wait;
    std::vector<std::unique_ptr<TapeLine>> loaded;
    refusal = readTapeFile(file_.stream(), loaded);
    if (!refusal) {
      clear();
      for (auto& line : loaded) lines_.append(line.release());
      file_.setModified(false);
      rememberLastTape();
      fill();
    }
    file_.close();
  }
  if (refusal) {
    file_.setName(previousName.empty() ? nullptr : previousName.c_str());
    fileMessage(refusal);
  }
}

const char* Tape::readTapeFile(FILE* stream, std::vector<std::unique_ptr<TapeLine>>& into) {
  static const char* const invalidFile = "Invalid Sumora File!";
  char readSignature[sizeof signature];
  float version = 0;
  if (!readBytes(stream, readSignature, sizeof readSignature) ||
      std::memcmp(readSignature, signature, sizeof signature) != 0 || !readVersion(stream, &version))
    return invalidFile;

  int16_t count = 0;
  if (!readInt16(stream, &count) || count < 0 || count > tape::maxLines)
    return "Error reading number of entries!";

  // A file that ends early keeps the entries it holds; an entry that cannot be a tape line
  // refuses the whole file, so the tape never shows half of something else.
  for (int16_t i = 0; i < count; ++i) {
    Number number;
    if (!number.read(stream, version)) {
      if (std::feof(stream)) break;
      return invalidFile;
    }
    int16_t key = 0;
    char columns[2];
    if (!readInt16(stream, &key) || !readBytes(stream, columns, 2)) break;
    if (!knownUnit(number.unit()) || number.unitClassId() != unitClass(number.unit()) ||
        !std::isfinite(number.value()))
      return invalidFile;
    into.push_back(std::make_unique<TapeLine>(std::move(number), key, columns[1], columns[0]));
  }
  return nullptr;
}

bool Tape::writeTapeFile(FILE* stream) const {
  bool written = writeBytes(stream, signature, sizeof signature) && writeVersion(stream) &&
                 writeInt16(stream, lines_.count());
  for (const LineNode* node = lines_.firstNode(); written && node; node = node->next) {
    const TapeLine& line = *node->item;
    const char columns[2] = {line.prefix, line.symbol};
    written = line.number.write(stream) && writeInt16(stream, line.key) && writeBytes(stream, columns, 2);
  }
  return written && !std::ferror(stream);
}

void Tape::rememberLastTape() const {
  // The full name, so the next start finds the file whatever its current directory; a name too
  // long for the key's 149 characters is kept as it was typed.
  OFSTRUCT parsed;
  const char* remembered = file_.name();
  if (OpenFile(remembered, &parsed, OF_PARSE) != HFILE_ERROR && std::strlen(parsed.szPathName) < 150)
    remembered = parsed.szPathName;
  WritePrivateProfileString("Sumora", "Last Tape", remembered, "sumora.ini");
}
