/*
 * Takes a named file from the choice of its name to the end of its stream. open settles the name
 * through askName and then follows one of two paths: reading uses a plain stream, while writing
 * uses the stream of a replacement that close commits or abandon drops. Whether replacement_ is
 * set tells the two apart, so close, abandon and the destructor branch on it.
 */
#include "framework/FileObject.h"

#include <cstring>
#include <string>

#include "framework/FileNameDialog.h"

namespace {

// The name buffer of the file-name dialog, as the user sees it; the default extension is
// appended outside it, so a long typed name can never run past the buffer.
constexpr int16_t nameBufferSize = 150;

const char* textOrEmpty(const String& string) {
  return string.text() ? string.text() : "";
}

}  // namespace

FileObject::FileObject() = default;

FileObject::~FileObject() {
  // A file still open for writing was never finished: the old file must stay as it was.
  if (replacement_)
    abandon();
  else
    close();
}

void FileObject::setDefaults(const char* defaultName, const char* defaultExtension) {
  defaultName_.assign(defaultName);
  defaultExtension_.assign(defaultExtension);
}

void FileObject::setPath(const char* directory, const char* fileName) {
  std::string path = directory ? directory : "";
  if (!path.empty() && path.back() != '\\') path += '\\';
  if (fileName) path += fileName;
  name_.assign(path.c_str());
}

const char* FileObject::askName(const char* title, HWND owner) {
  if (!title) return name_.text() && *name_.text() ? name_.text() : nullptr;

  char buffer[nameBufferSize];
  const char* proposed = *name() ? name() : textOrEmpty(defaultName_);
  std::strncpy(buffer, proposed, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';

  FileNameDialog dialog;
  if (dialog.run(owner, title, buffer, nameBufferSize) != IDOK) return nullptr;

  std::string typed = buffer;
  // With a default extension of ".txt", "notes" becomes "notes.txt", while "notes.dat" stays as
  // typed.
  if (typed.find('.') == std::string::npos) typed += textOrEmpty(defaultExtension_);
  return setName(typed.c_str());
}

const char* FileObject::setName(const char* text) {
  name_.assign(text);
  nameIsNew_ = 1;
  return name_.text();
}

FILE* FileObject::open(const char* mode, const char* title, HWND owner, int16_t noOverwriteQuestion) {
  // A stream still open belongs to a transfer that never finished; it must not replace anything.
  if (stream_) abandon();
  openFailed_ = 0;
  // A copy, because askName may change name_ before the user declines to overwrite or the file
  // fails to open; the end of this method then puts the old name back.
  const String previousName(name_.text());
  bool failed = false;

  if (mode && mode[0] == 'r') {
    failed = askName(title, owner) == nullptr;
  } else if (mode && mode[0] == 'w') {
    if (!*name() && askName(title, owner) == nullptr) failed = true;
    // Asked only under a name that counts as new, so saving again to the file just opened raises
    // no question.
    if (!failed && !noOverwriteQuestion && nameIsNew_ && DosExists(name())) {
      failed = MessageBox(owner, "File already exists -- overwrite?", name(),
                          MB_OKCANCEL | MB_ICONQUESTION) != IDOK;
    }
  } else {
    // Any other mode, null included, is refused here, which lets the code below read mode[0].
    failed = true;
  }

  if (!failed) {
    if (mode[0] == 'w') {
      replacement_ = DosBeginReplace(name());
      stream_ = replacement_ ? DosReplacementStream(replacement_) : nullptr;
      // A replacement without a stream is dropped at once, so replacement_ does not stay set while
      // stream_ is null.
      if (!stream_ && replacement_) {
        DosAbandonReplace(replacement_);
        replacement_ = nullptr;
      }
    } else {
      stream_ = DosOpen(name(), mode);
    }
    if (stream_) {
      nameIsNew_ = 0;
    } else {
      openFailed_ = 1;
      MessageBox(owner, "Could not open file!", name(), MB_ICONEXCLAMATION);
    }
  }

  if (!stream_) name_.assign(previousName.text());
  return stream_;
}

BOOL FileObject::close() {
  if (!stream_) return TRUE;
  BOOL written = TRUE;
  if (replacement_) {
    // The stream's error flag stays set after a failed write, so one test here covers the earlier
    // writes too.
    if (std::ferror(stream_)) {
      DosAbandonReplace(replacement_);
      written = FALSE;
    } else {
      written = DosCommitReplace(replacement_);
    }
    replacement_ = nullptr;
  } else {
    std::fclose(stream_);
  }
  stream_ = nullptr;
  return written;
}

void FileObject::abandon() {
  if (replacement_) {
    DosAbandonReplace(replacement_);
    replacement_ = nullptr;
    stream_ = nullptr;
  } else {
    // With no replacement there is nothing to drop: a reading stream is just closed, and without a
    // stream close does nothing.
    close();
  }
}

const char* FileObject::name() const {
  return textOrEmpty(name_);
}
const char* FileObject::defaultName() const {
  return textOrEmpty(defaultName_);
}
const char* FileObject::defaultExtension() const {
  return textOrEmpty(defaultExtension_);
}
