// The installer's side of the program group "Maevo's Applications": creating it with its two
// items at installation and deleting it at un-installation, each in one conversation with the
// program manager ("PROGMAN") through a DdeClient.
#include <cstring>
#include <string>

#include "framework/FileObject.h"
#include "installer/setup/DdeClient.h"
#include "installer/setup/Hourglass.h"
#include "installer/setup/InstallDialog.h"
#include "installer/setup/InstallerMain.h"

namespace {

constexpr char progman[] = "PROGMAN";
constexpr char createGroupCommand[] = "[CreateGroup(Maevo's Applications)]";
constexpr char deleteGroupCommand[] = "[DeleteGroup(Maevo's Applications)]";
constexpr int commandSize = 300;

// A program path as the first argument of AddItem: as it stands, unless a character in it would
// end the argument or the command (a folder named "a,b" or "x)][DeleteGroup(y" must not become
// commands of its own); then enclosed in double quotes. Empty when no quoting can carry it.
std::string itemArgument(const char* path) {
  if (std::strchr(path, '"')) return "";
  if (std::strpbrk(path, ",()[]")) return std::string("\"") + path + "\"";
  return path;
}

// The AddItem command for directory\fileName under the item name prefix + productName; empty
// when the path cannot be carried.
std::string addItemCommand(const char* directory, const char* fileName, const char* format,
                           const char* productName) {
  FileObject program;
  program.setPath(directory, fileName);
  const std::string argument = itemArgument(program.name());
  if (argument.empty()) return "";
  char command[commandSize];
  wsprintf(command, format, argument.c_str(), productName);
  return command;
}

int16_t executeIfCarried(DdeClient& client, const std::string& command) {
  return command.empty() ? 0 : client.execute(command.c_str());
}

}  // namespace

int16_t InstallDialog::createProgramGroup() {
  Hourglass hourglass(handle);
  const std::string programFile = std::string(programBaseName.text()) + ".exe";
  // Both items are formatted before the conversation, whether or not they are sent.
  const std::string addProgram =
      addItemCommand(destDir, programFile.c_str(), "[AddItem(%s,Maevo's %s)]", productName.text());
  const std::string addInstaller =
      addItemCommand(destDir, "INSTALL.EXE", "[AddItem(%s,Install %s)]", productName.text());
  DdeClient client;
  if (!client.connect(handle, progman, progman)) return 0;
  int16_t handedOver = client.execute(createGroupCommand) && executeIfCarried(client, addProgram) &&
                       executeIfCarried(client, addInstaller);
  client.disconnect(1);
  return handedOver;
}

BOOL InstallerMain::removeProgramGroup() {
  DdeClient client;
  if (!client.connect(handle, progman, progman)) return FALSE;
  BOOL handedOver = client.execute(deleteGroupCommand);
  client.disconnect(1);
  return handedOver;
}
