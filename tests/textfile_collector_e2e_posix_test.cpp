// fiscal-printer status --textfile read by the real collector: node_exporter started here on 127.0.0.1 with only its
// textfile collector, scraped over HTTP as Prometheus scrapes it, and the file linted by promtool.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printer_turn.h"
#include "tests/remembering_printer.h"

namespace {

using std::chrono::milliseconds;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// A program on the PATH under one of its names; empty when none is there.
std::string Installed(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const std::string& name : names) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return "";
}

// A TCP port of 127.0.0.1 that nobody listens on right now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

// GET path from 127.0.0.1:port over HTTP/1.0; the body, or nothing when no server answers.
std::optional<std::string> HttpGet(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        response.append(buffer, static_cast<size_t>(n));
      }
    }
  }
  ::close(fd);
  const size_t body = response.find("\r\n\r\n");
  if (!response.starts_with("HTTP/1.") || body == std::string::npos) return std::nullopt;
  return response.substr(body + 4);
}

// node_exporter with its textfile collector alone, on 127.0.0.1 at a free port, stopped when the object ends.
class NodeExporter {
 public:
  NodeExporter(const std::string& program, const std::string& textfileFolder, const std::string& logPath) {
    for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) Start(program, textfileFolder, logPath);
  }
  ~NodeExporter() { Stop(); }
  NodeExporter(const NodeExporter&) = delete;
  NodeExporter& operator=(const NodeExporter&) = delete;

  // The port it serves on; -1 when it could not be started.
  int Port() const { return port_; }
  std::optional<std::string> Scrape() const { return HttpGet(port_, "/metrics"); }

 private:
  void Start(const std::string& program, const std::string& textfileFolder, const std::string& logPath) {
    const int port = FreePort();
    if (port < 0) return;
    std::vector<std::string> arguments = {program, "--web.listen-address=127.0.0.1:" + std::to_string(port),
                                          "--collector.disable-defaults", "--collector.textfile",
                                          "--collector.textfile.directory=" + textfileFolder};
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      std::FILE* log = std::freopen(logPath.c_str(), "a", stderr);
      if (log == nullptr || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) ::_exit(126);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    // Until it answers; should another program take the port first, it ends, and another port is tried.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      if (HttpGet(port, "/metrics")) {
        port_ = port;
        return;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    Stop();
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int port_ = -1;
};

// One sample of a scrape: its name, its labels and its value.
struct Sample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};

// The samples of the exposition text (label values without escapes, which these tests do not use).
std::vector<Sample> Samples(const std::string& text) {
  std::vector<Sample> samples;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    Sample sample;
    const size_t brace = line.find('{');
    const size_t space = line.rfind(' ');
    sample.name = line.substr(0, std::min(brace, line.find(' ')));
    if (brace != std::string::npos) {
      std::istringstream labels(line.substr(brace + 1, line.rfind('}') - brace - 1));
      for (std::string pair; std::getline(labels, pair, '"');) {
        if (pair.starts_with(",")) pair.erase(0, 1);
        if (pair.empty()) continue;
        std::string value;
        std::getline(labels, value, '"');
        sample.labels[pair.substr(0, pair.size() - 1)] = value;
      }
    }
    sample.value = std::strtod(line.c_str() + space + 1, nullptr);
    samples.push_back(sample);
  }
  return samples;
}

// The value of the one sample of that name whose labels include these; nothing when there is none.
std::optional<double> ValueOf(const std::vector<Sample>& samples, const std::string& name,
                              const std::map<std::string, std::string>& labels = {}) {
  for (const Sample& sample : samples) {
    if (sample.name != name) continue;
    bool matches = true;
    for (const auto& [label, value] : labels) {
      const auto found = sample.labels.find(label);
      matches = matches && found != sample.labels.end() && found->second == value;
    }
    if (matches) return sample.value;
  }
  return std::nullopt;
}

// Runs a program, its standard input read from a file; what it wrote to standard output and error, and then its exit
// code as "exit N".
std::string Output(const std::vector<std::string>& command, const std::string& input = "/dev/null") {
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(pipe[1], STDOUT_FILENO) < 0 ||
        ::dup2(pipe[1], STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return output + "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + "\n";
}

// What promtool check metrics says of the file: empty when it finds nothing.
std::string PromtoolFindings(const std::string& promtool, const std::string& file) {
  const std::string output = Output({promtool, "check", "metrics"}, file);
  return output == "exit 0\n" ? "" : output;
}

class TextfileCollectorTest : public RememberingPrinterTest {
 protected:
  void SetUp() override {
    RememberingPrinterTest::SetUp();
    if (IsSkipped()) return;
    exporter = Installed({"prometheus-node-exporter", "node_exporter"});
    promtool = Installed({"promtool"});
    if (exporter.empty() || promtool.empty()) {
      GTEST_SKIP() << "NOT TESTED: node_exporter or promtool is not installed (Debian: prometheus-node-exporter, "
                      "prometheus; tools/install-build-deps.sh --ci installs them)";
    }
  }

  std::string exporter;
  std::string promtool;
  ScratchDir textfiles;
};

TEST_F(TextfileCollectorTest, NodeExporterServesThePrintersStateInEveryCaseAndPromtoolFindsNothing) {
  const NodeExporter node(exporter, textfiles.Path(), textfiles / "node_exporter.log");
  ASSERT_GE(node.Port(), 0) << ReadBytes(textfiles / "node_exporter.log").value_or("");
  const std::string file = textfiles / "fiscal-printer-COM1.prom";
  fixture.Run({"1"});  // the working directory's last receipt: printed
  const std::map<std::string, std::string> till = {{"port", "COM1"}, {"till", "K2"}};

  struct Case {
    std::string name;
    std::vector<std::string> setUp;  // virtual-printer commands
    int exitCode;
    std::map<std::string, double> values;  // fiscal_printer_NAME with the port and till labels
  };
  const std::vector<Case> cases = {
      {"ready", {}, 0, {{"busy", 0}, {"reachable", 1}, {"ready", 1}, {"online", 1}, {"paper", 1}, {"receipt_open", 0}}},
      {"receipt open", {"open"}, 1, {{"ready", 0}, {"receipt_open", 1}, {"mechanism_ok", 1}, {"last_error", 0}}},
      {"off-line", {"online", "off"}, 1, {{"ready", 0}, {"online", 0}, {"paper", 1}}},
      {"no paper", {"paper", "off"}, 1, {{"ready", 0}, {"online", 1}, {"paper", 0}}},
      {"mechanism fault", {"mechanism", "fault"}, 1, {{"ready", 0}, {"mechanism_ok", 0}}},
      {"busy", {}, 4, {{"busy", 1}}},
  };
  for (const Case& c : cases) {
    Tool({"reset"});
    if (!c.setUp.empty()) Tool(c.setUp);
    const EnvironmentVariable hook(kTurnFolderVariable, fixture.TurnFolder());
    std::optional<RunTurn> run;
    if (c.name == "busy") run.emplace("COM1", std::chrono::seconds(5));  // a run works on the printer
    const DriverRun probe = fixture.RunProgram(
        FISCAL_PRINTER_TOOL_NAME, {"status", "--textfile", file, "--till", "K2", "--directory", fixture.WorkDir()});
    ASSERT_EQ(probe.ExitCode, c.exitCode) << c.name << "\n" << probe.Stderr;
    EXPECT_EQ(probe.Stdout, "") << c.name;
    EXPECT_EQ(PromtoolFindings(promtool, file), "") << c.name;

    const std::optional<std::string> scrape = node.Scrape();
    ASSERT_TRUE(scrape) << c.name;
    const std::vector<Sample> samples = Samples(*scrape);
    EXPECT_EQ(ValueOf(samples, "node_textfile_scrape_error"), 0.0) << c.name;
    for (const auto& [name, value] : c.values) {
      EXPECT_EQ(ValueOf(samples, "fiscal_printer_" + name, till), value) << c.name << ": " << name;
    }
    const std::optional<double> probed = ValueOf(samples, "fiscal_printer_probe_timestamp_seconds", till);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    EXPECT_NEAR(probed.value_or(0), static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(now).count()),
                60)
        << c.name;
    if (c.name == "busy") {
      // Nothing that could pass for a fresh reading: not the printer's, not the run's half-written STATUS.INI.
      for (const char* absent : {"reachable", "ready", "paper", "receipt_state", "status_file_timestamp_seconds"}) {
        EXPECT_FALSE(ValueOf(samples, std::string("fiscal_printer_") + absent)) << absent;
      }
      continue;
    }
    EXPECT_EQ(ValueOf(samples, "fiscal_printer_receipt_state", {{"port", "COM1"}, {"state", "PRINTED"}}), 1.0);
    EXPECT_EQ(ValueOf(samples, "fiscal_printer_receipt_state", {{"port", "COM1"}, {"state", "UNKNOWN"}}), 0.0);
    EXPECT_EQ(ValueOf(samples, "fiscal_printer_receipt_cause", {{"port", "COM1"}, {"cause", "NONE"}}), 1.0);
    EXPECT_TRUE(ValueOf(samples, "fiscal_printer_status_file_timestamp_seconds", till));
    if (c.name == "receipt open") {
      std::cout << "node_exporter serves, for a printer holding a receipt open:\n";
      std::istringstream lines(*scrape);
      for (std::string served; std::getline(lines, served);) {
        if (served.starts_with("fiscal_printer_")) std::cout << served << '\n';
      }
    }
  }
}

// The alerts the host guide offers: valid rules, and each fires as its name says on series as node_exporter serves
// them (a busy printer's series go stale in between), by promtool's own rule tests.
TEST_F(TextfileCollectorTest, TheExampleAlertRulesAreValidAndFireAsTheirNamesSay) {
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
  const std::string rules = (source / "examples" / "fiscal-printer-alerts.yml").string();
  const std::string cases = (source / "tests" / "fiscal-printer-alerts.test.yml").string();
  if (!std::filesystem::exists(rules)) GTEST_SKIP() << "the source tree is not reachable from here";
  const std::string checked = Output({promtool, "check", "rules", rules});
  EXPECT_THAT(checked, HasSubstr("SUCCESS: 6 rules found\n"));
  EXPECT_THAT(checked, EndsWith("\nexit 0\n"));
  const std::string tested = Output({promtool, "test", "rules", cases});
  EXPECT_THAT(tested, HasSubstr("SUCCESS\n"));
  EXPECT_THAT(tested, EndsWith("\nexit 0\n"));
}

}  // namespace
