// The game's own program, started as a player starts it: the picture, font
// and sound libraries it loads once running may be missing or broken on the
// player's machine, and that must be told, with the package that brings them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
// Once it has written `closeAfter` (when not empty) to standard error, it is
// asked to close as by the window's close button. A game that hangs is ended
// after a minute.
ProgramEnd runGameProgram(const std::vector<std::string>& environment, const std::string& closeAfter = {}) {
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
  bool closeAsked = false;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    end.errors.append(buffer, static_cast<std::size_t>(got));
    if (!closeAsked && !closeAfter.empty() && end.errors.find(closeAfter) != std::string::npos) {
      kill(child, SIGTERM);  // SDL turns it into the window's close
      closeAsked = true;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : -1;
  return end;
}

// A library the program loader finds first, but cannot load.
std::filesystem::path brokenLibraryFolder(const std::filesystem::path& folder, const std::string& library) {
  const std::filesystem::path libraries = folder / "libraries";
  std::filesystem::create_directory(libraries);
  std::ofstream(libraries / library) << "not a library";
  return libraries;
}

TEST(GameProgramEndToEnd, ABrokenPictureLibraryEndsTheStartToldByNameAndPackage) {
  const testsupport::TempFolder folder;
  const std::filesystem::path libraries = brokenLibraryFolder(folder.path(), "libSDL2_image-2.0.so.0");

  const ProgramEnd end = runGameProgram(
      {"LD_LIBRARY_PATH=" + libraries.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(end.exited) << "the program ends, it does not crash:\n" << end.errors;
  EXPECT_NE(end.status, 0);
  EXPECT_NE(end.errors.find("libSDL2_image-2.0.so.0"), std::string::npos) << end.errors;
  EXPECT_NE(end.errors.find("install the Debian package libsdl2-image-2.0-0"), std::string::npos)
      << end.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Config.ini"))
      << "nothing is written by a start that failed";
}

// The sound library loads once the first frame is shown: without it the game
// plays on, silent, and says why.
TEST(GameProgramEndToEnd, ABrokenSoundLibraryIsToldByNameAndPackageAndTheGamePlaysOn) {
  const testsupport::TempFolder folder;
  testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Bgm", "Text"});
  const std::filesystem::path libraries = brokenLibraryFolder(folder.path(), "libSDL2_mixer-2.0.so.0");

  const ProgramEnd end = runGameProgram(
      {"LD_LIBRARY_PATH=" + libraries.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
      "plays without sound");
  ASSERT_TRUE(end.exited) << "the program ends, it does not crash:\n" << end.errors;
  EXPECT_EQ(end.status, 0) << "closed by the player, as usual:\n" << end.errors;
  EXPECT_NE(end.errors.find("libSDL2_mixer-2.0.so.0"), std::string::npos) << end.errors;
  EXPECT_NE(end.errors.find("install the Debian package libsdl2-mixer-2.0-0"), std::string::npos)
      << end.errors;
  const std::size_t told = end.errors.find("plays without sound");
  EXPECT_EQ(end.errors.find("plays without sound", told + 1), std::string::npos) << "told once:\n"
                                                                                 << end.errors;
}

}  // namespace
