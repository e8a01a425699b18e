#pragma once
// Runs the built suite-host for end-to-end tests and collects its exit code and output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace host::test {

struct TSaidaHost {
  int Rc;
  std::string Out;
  std::string Err;
};

inline std::string LerArquivo(const std::string& APath) {
  std::ifstream f(APath);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The program with its arguments as they are (no shell); AEntrada is its stdin.
inline TSaidaHost RodarPrograma(std::vector<std::string> AArgs, const std::string& AEntrada = "") {
  static int sequencia = 0;
  std::string base = ::testing::TempDir() + "suitehost_" + std::to_string(::getpid()) + "_" + std::to_string(++sequencia);
  std::ofstream(base + ".in") << AEntrada;
  std::vector<char*> argv;
  for (auto& a : AArgs) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, (base + ".in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int st = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &st, 0);
  posix_spawn_file_actions_destroy(&fa);
  TSaidaHost s{WIFEXITED(st) ? WEXITSTATUS(st) : -1, LerArquivo(base + ".out"), LerArquivo(base + ".err")};
  for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
  return s;
}

// A command line read by the shell, for tests written as one line with quoted arguments.
inline TSaidaHost RodarLinha(const std::string& ALinha, const std::string& AEntrada = "") {
  return RodarPrograma({"/bin/sh", "-c", ALinha}, AEntrada);
}

inline std::string SuiteHost() { return std::string(SUITE_BIN_DIR) + "/suite-host"; }

}  // namespace host::test
