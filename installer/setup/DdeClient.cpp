#include "installer/setup/DdeClient.h"

#include <cstring>

#include "framework/StartValues.h"

namespace {

constexpr char clientClassName[] = "Maevo's DDE Client";
constexpr DWORD terminateWaitMilliseconds = 3000;

// 1 until RegisterClass has been tried, whatever its outcome.
int16_t registrationPending = 1;

}  // namespace

DdeClient::DdeClient() : pendingRequest(0), ackStatus(0), serverWindow(0) {}

DdeClient::~DdeClient() {
  if (serverWindow) disconnect(1);
  destroy();
}

LPCSTR DdeClient::className() {
  if (!registrationPending) return clientClassName;
  registrationPending = 0;
  WNDCLASS windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = Window::MSW_Win_Dispatch;
  windowClass.hInstance = instanceHandle;
  windowClass.hCursor = LoadCursor(0, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = clientClassName;
  if (!RegisterClass(&windowClass)) {
    MessageBox(0, "Could not register DDE Client window.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  return clientClassName;
}

int16_t DdeClient::connect(HWND owner, LPCSTR service, LPCSTR topic) {
  if (!create("", WS_CHILD, 0, 0, 0, 0, owner, 0)) return 0;
  pendingRequest = WM_DDE_INITIATE;
  ATOM serviceAtom = GlobalAddAtom(service);
  ATOM topicAtom = GlobalAddAtom(topic);
  // Sent, so that every server's answer arrives within the call.
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, handle, MAKELONG(serviceAtom, topicAtom));
  GlobalDeleteAtom(serviceAtom);
  GlobalDeleteAtom(topicAtom);
  pendingRequest = 0;
  if (!serverWindow) {
    destroy();
    return 0;
  }
  return 1;
}

int16_t DdeClient::execute(LPCSTR command) {
  ackStatus = 0;
  if (!serverWindow) return 0;
  const size_t size = std::strlen(command) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size);
  if (!memory) return 0;
  char* text = static_cast<char*>(GlobalLock(memory));
  if (!text) {
    GlobalFree(memory);
    return 0;
  }
  std::memcpy(text, command, size);
  GlobalUnlock(memory);

  pendingRequest = WM_DDE_EXECUTE;
  commandMemory = memory;
  SendMessage(serverWindow, WM_DDE_EXECUTE, handle, MAKELONG(0, memory));
  // No acknowledgement came within the send (a server that posts it, or none): the block is
  // freed here, and an acknowledgement arriving later finds nothing outstanding.
  if (pendingRequest == WM_DDE_EXECUTE) {
    GlobalFree(memory);
    pendingRequest = 0;
  }
  commandMemory = 0;
  return 1;
}

int16_t DdeClient::disconnect(int16_t wait) {
  if (!serverWindow) return 1;
  const DWORD start = GetCurrentTime();
  PostMessage(serverWindow, WM_DDE_TERMINATE, handle, 0);
  if (wait) {
    MSG message;
    while (static_cast<DWORD>(GetCurrentTime() - start) < terminateWaitMilliseconds &&
           !PeekMessage(&message, handle, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
    }
  }
  serverWindow = 0;
  destroy();
  return 1;
}

// Only the partner of the conversation is heard, and only the block of the outstanding command
// is freed: a handle named by any other window is not ours to free.
void DdeClient::handleAcknowledgement(HWND sender, LPARAM lParam) {
  if (pendingRequest == WM_DDE_INITIATE) {
    serverWindow = sender;
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
  } else if (pendingRequest == WM_DDE_EXECUTE && sender == serverWindow && HIWORD(lParam) == commandMemory) {
    ackStatus = LOWORD(lParam);
    GlobalFree(commandMemory);
    pendingRequest = 0;
  }
}

LRESULT DdeClient::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
      disconnect(1);
      return DefWindowProc(handle, message, wParam, lParam);
    case WM_DDE_TERMINATE:
      if (static_cast<HWND>(wParam) == serverWindow) disconnect(0);
      return 0;
    case WM_DDE_ACK:
      handleAcknowledgement(static_cast<HWND>(wParam), lParam);
      return 0;
    default:
      return DefWindowProc(handle, message, wParam, lParam);
  }
}
