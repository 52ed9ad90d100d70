// What the readers of one run share: console, keyboard, command-line names and open files.
#include "input/input_session.h"

#include <cstdio>

namespace lodscan {

InputSession::InputSession(Output& output)
    : out(output), keyboard{stdin, "console", 0}, open([](const char* name, const char* mode) {
        return std::fopen(name, mode);
      }) {}

InputSession::~InputSession() {
  UnitClose(control);
  UnitClose(data);
  UnitClose(parameters);
}

}  // namespace lodscan
