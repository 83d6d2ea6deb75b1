#pragma once
// The editor's hold on the real terminal: raw mode, the alternate screen,
// break checking (the terminal's signal keys and flow control), the signals
// that ask it to repaint or to end, the keyboard, and the way out that puts
// everything back as it was found.
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "console/key_input.h"
#include "platform/platform.h"

namespace zek {

class TerminalSession final : public Platform, public KeyInput {
 public:
  // Why the terminal cannot be used (not a terminal, too small), or nullopt.
  static std::optional<std::string> CheckTerminal(int inFd, int outFd);

  TerminalSession(int inFd, int outFd);
  ~TerminalSession() override;

  // Raw mode, alternate screen, signal handlers. Until Begin nothing is changed.
  void Begin();
  // Everything back as it was; safe to call more than once.
  void Restore();

  // The end for an allocation that failed where nothing else can answer it
  // (before the editor runs, or an exception that left the editor): set up
  // first thing in main, so that even a throw that finds no memory for the
  // exception itself ends here. Neither allocates: the terminal is put back,
  // the own files removed, one fixed line written on standard error, code 1.
  static void InstallLastResort();
  [[noreturn]] static void EndForWantOfMemory();

  // Sends bytes to the terminal, all of them (a hung-up terminal is ignored).
  void Write(std::string_view bytes);
  // Whether the locale wants UTF-8 on the terminal.
  static bool LocaleIsUtf8();

  // Platform
  std::optional<std::string> Environment(std::string_view name) const override;
  void SaveBreakState() override;
  void DisableBreak() override;
  void RestoreBreakState() override;
  SignalEvents TakeSignals() override;
  bool EndRequested() const override;
  void EndBegins() override;
  void AwaitSignal() override;
  void RememberOwnFile(OwnFile file, const std::string& name,
                       const FileIdentity& identity) override;
  void ForgetOwnFile(OwnFile file) override;
  void EditingBegins() override;
  ChildRun RunCommandInterpreter(const std::string& program, int regionRows) override;
  std::pair<int, int> HostSize() const override;
  [[noreturn]] void EndProcess(int code, const std::string& message) override;

  // KeyInput
  Event Poll() override;
  Event Wait() override;
  Event WaitUpTo(int milliseconds) override;

 private:
  Event NextEvent();
  bool ReadAvailable();  // false at end of input
  void ApplyRawMode();

  int in_fd_;
  int out_fd_;
  bool active_ = false;
  KeyDecoder decoder_;
  bool input_gone_ = false;
};

}  // namespace zek
