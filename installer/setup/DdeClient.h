// The client end of a DDE conversation with the program manager: a hidden child window of the
// class "Maevo's DDE Client" that finds a server by a broadcast initiate, hands it bracketed
// command strings in shared memory, and ends the conversation. It sends commands and records
// their acknowledgements; what a command means is the server's business.
#pragma once

#include <cstdint>

#include "framework/Window.h"
#include "windows.h"

class DdeClient : public Window {
 public:
  DdeClient();
  // Disconnects, waiting for the server's answer, when still connected.
  ~DdeClient();

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Registers the class the first time it is called; null when that registration failed.
  LPCSTR className() override;

  // Nonzero when a server answered for service and topic; the client window then lives on
  // (a child of owner) until disconnect.
  int16_t connect(HWND owner, LPCSTR service, LPCSTR topic);
  // Nonzero when the command was handed to the server, whatever the server answered.
  int16_t execute(LPCSTR command);
  // Posts the terminate and, with wait nonzero, waits up to 3000 milliseconds for the server's;
  // always 1.
  int16_t disconnect(int16_t wait);

  // 0, WM_DDE_INITIATE while connecting, WM_DDE_EXECUTE while a command is outstanding.
  uint16_t pendingRequest;
  // The status word of the last execute acknowledgement; 0 before each command.
  uint16_t ackStatus;
  // The server that answered; 0 when not connected.
  HWND serverWindow;

 private:
  void handleAcknowledgement(HWND sender, LPARAM lParam);

  // The block of the outstanding command: only an acknowledgement that returns it frees it.
  HGLOBAL commandMemory = 0;
};
