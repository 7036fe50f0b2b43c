// The game's own program, started as a player starts it: the picture, font
// and sound libraries it loads once running may be missing or broken on the
// player's machine, and that must be told, with the package that brings them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

struct ProgramEnd {
  bool exited = false;
  int status = -1;
  std::string errors;  // what it wrote to standard error
};

// Runs the game in the working folder with only these variables (for SDL
// and the program loader), so without a display to show a message box on.
// A game that hangs is ended after a minute.
ProgramEnd runGameProgram(const std::vector<std::string>& environment) {
  const std::string program = (testsupport::gameFolder() / "game").string();
  // Made before the fork: the child of a program with threads may only call
  // what is safe there until it runs the game.
  std::vector<char*> variables;
  for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
  variables.push_back(nullptr);
  char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    alarm(60);
    execve(program.c_str(), arguments, variables.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  ProgramEnd end;
  if (child < 0) {
    close(pipeEnds[0]);
    return end;
  }
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    end.errors.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  return end;
}

TEST(GameProgramEndToEnd, ABrokenMediaLibraryIsToldByNameAndPackage) {
  const testsupport::TempFolder folder;
  // A sound library the program loader finds first, but cannot load.
  const std::filesystem::path libraries = folder.path() / "libraries";
  std::filesystem::create_directory(libraries);
  std::ofstream(libraries / "libSDL2_mixer-2.0.so.0") << "not a library";

  const ProgramEnd end = runGameProgram(
      {"LD_LIBRARY_PATH=" + libraries.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(end.exited) << "the program ends, it does not crash:\n" << end.errors;
  EXPECT_NE(end.status, 0);
  EXPECT_NE(end.errors.find("libSDL2_mixer-2.0.so.0"), std::string::npos) << end.errors;
  EXPECT_NE(end.errors.find("install the Debian package libsdl2-mixer-2.0-0"), std::string::npos)
      << end.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Config.ini"))
      << "nothing is written by a start that failed";
}

}  // namespace
