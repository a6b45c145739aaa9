// Installing and packaging, as an operator does it: the man pages, an
// install with DESTDIR into a temporary directory, and the Debian package
// unpacked there; the programs are then run from where they landed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kInstalledPrograms = {"contest_setup", "contest_logger",
                                                     "log_cleanup", "log_export"};

bool is_executable(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// What a man page shows, rendered as `man` renders it; its warnings go to
// standard error.
e2e::Finished render_man_page(const std::vector<std::string>& man_args) {
  std::vector<std::string> argv = {"man", "--warnings"};
  argv.insert(argv.end(), man_args.begin(), man_args.end());
  return e2e::run_program(
      argv, {.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"}});
}

// The packages a Depends field names, with or without a version
// ("libc6 (>= 2.34), libhamlib4, a | b").
std::set<std::string> packages_named(const std::string& depends) {
  std::set<std::string> names;
  std::string name;
  bool in_name = true;
  for (const char c : depends + ",") {
    if (c == ',' || c == '|') {
      if (!name.empty()) names.insert(name);
      name.clear();
      in_name = true;
    } else if (c == ' ' || c == '(' || c == '\n') {
      if (!name.empty()) in_name = false;
    } else if (in_name) {
      name += c;
    }
  }
  return names;
}

// The shared libraries a program names itself (readelf's NEEDED entries).
std::set<std::string> needed_libraries(const std::string& program) {
  std::set<std::string> needed;
  const e2e::Finished dynamic = e2e::run_program({"readelf", "-d", program});
  for (const std::string& line : e2e::lines_of(dynamic.out)) {
    // " 0x0000000000000001 (NEEDED)  Shared library: [libhamlib.so.4]"
    if (line.find("(NEEDED)") == std::string::npos) continue;
    const auto open = line.find('[');
    const auto close = line.find(']', open);
    if (open != std::string::npos && close != std::string::npos)
      needed.insert(line.substr(open + 1, close - open - 1));
  }
  return needed;
}

// Checks an installed tree under `root` (the prefix inside the temporary
// directory): the programs, which run from there, the man pages and the
// README.
void expect_installed_tree(const fs::path& root) {
  for (const std::string& program : kInstalledPrograms) {
    SCOPED_TRACE(program);
    const fs::path path = root / "bin" / program;
    ASSERT_TRUE(is_executable(path)) << path;
    const e2e::Finished version = e2e::run_program({path.string(), "--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(e2e::lines_of(version.out).at(0), program + " (contest-logger) 6.0");
    EXPECT_NE(version.out.find("\nLicense MIT: "), std::string::npos) << version.out;
    const e2e::Finished help = e2e::run_program({path.string(), "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(e2e::lines_of(help.out).at(0), "Usage: " + program + " [OPTION]...");

    const fs::path page = root / "share/man/man1" / (program + ".1.gz");
    ASSERT_TRUE(fs::exists(page)) << page;
    const e2e::Finished shown = render_man_page({"-l", page.string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_NE(shown.out.find("NAME"), std::string::npos) << shown.out;
    // Found by name, as `man contest_logger` finds it once installed.
    const e2e::Finished by_name =
        render_man_page({"-M", (root / "share/man").string(), "1", program});
    EXPECT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out, shown.out);
  }
  // The logger does not take the name of util-linux's logger(1).
  EXPECT_FALSE(fs::exists(root / "bin/logger"));
  EXPECT_TRUE(fs::exists(root / "share/doc/contest-logger/README.md"));
  // The licence as Debian's machine-readable copyright file.
  const e2e::Finished copyright =
      e2e::run_program({"head", "-1", (root / "share/doc/contest-logger/copyright").string()});
  EXPECT_EQ(copyright.out,
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n");
}

// Every file under `dir`, relative to it.
std::set<std::string> files_under(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), dir).string());
  return files;
}

TEST(Install, ManPagesRenderWithoutWarnings) {
  for (const std::string& page : kInstalledPrograms) {
    SCOPED_TRACE(page);
    const std::string source = std::string(BUILD_DIR) + "/man/" + page + ".1";
    const e2e::Finished f = e2e::run_program({"groff", "-man", "-ww", "-z", "-Tutf8", source}, {});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.err, "");
  }
}

// Only the programs, the man pages, the README, the copyright file and the
// changelog are installed. The
// install is that of `make install DESTDIR=...`, as its own component so
// that the build's install_manifest.txt of a real install stays.
TEST(Install, WithDestdirIntoATemporaryDirectory) {
  console::testing::TempDir dest;
  const e2e::Finished f = e2e::run_program({CMAKE_COMMAND, "--install", BUILD_DIR, "--component",
                                            "Unspecified", "--prefix", "/usr/local"},
                                           {.environment = {"DESTDIR=" + dest.path()}});
  ASSERT_EQ(f.status, 0) << f.out << f.err;
  EXPECT_EQ(files_under(dest.path()),
            (std::set<std::string>{"usr/local/bin/contest_setup", "usr/local/bin/contest_logger",
                                   "usr/local/bin/log_cleanup", "usr/local/bin/log_export",
                                   "usr/local/share/man/man1/contest_setup.1.gz",
                                   "usr/local/share/man/man1/contest_logger.1.gz",
                                   "usr/local/share/man/man1/log_cleanup.1.gz",
                                   "usr/local/share/man/man1/log_export.1.gz",
                                   "usr/local/share/doc/contest-logger/README.md",
                                   "usr/local/share/doc/contest-logger/copyright",
                                   "usr/local/share/doc/contest-logger/changelog.gz"}));
  expect_installed_tree(fs::path(dest.path()) / "usr/local");
}

TEST(Package, DebianPackageUnpacksAndRuns) {
  console::testing::TempDir work;
  // The package is made as `make package` makes it, into the temporary
  // directory (the unpacking is left there too).
  const e2e::Finished made = e2e::run_program(
      {CPACK_COMMAND, "-G", "DEB", "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B",
       work.path(), "-D",
       std::string("CPACK_INSTALL_CMAKE_PROJECTS=") + BUILD_DIR + ";contest_logger;Unspecified;/"},
      {.directory = BUILD_DIR});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const std::string deb = work.file("contest-logger_6.0_" + [] {
    const e2e::Finished arch = e2e::run_program({"dpkg", "--print-architecture"});
    return arch.out.substr(0, arch.out.find('\n'));
  }() + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << made.out;

  const e2e::Finished fields = e2e::run_program({"dpkg-deb", "--field", deb});
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: contest-logger\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: 6.0\n"), std::string::npos) << fields.out;
  const e2e::Finished depends = e2e::run_program({"dpkg-deb", "--field", deb, "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.err;
  // hamlib is loaded only for --rig, so the package recommends it beside
  // the newer terminals' descriptions, and nothing depends on it.
  const e2e::Finished recommends = e2e::run_program({"dpkg-deb", "--field", deb, "Recommends"});
  EXPECT_EQ(packages_named(recommends.out), (std::set<std::string>{"libhamlib4", "ncurses-term"}))
      << recommends.out;
  EXPECT_EQ(packages_named(depends.out).count("libhamlib4"), 0u) << depends.out;

  const std::string root = work.file("root");
  const e2e::Finished unpacked = e2e::run_program({"dpkg-deb", "-x", deb, root});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  expect_installed_tree(fs::path(root) / "usr");

  // Every shared library a program needs itself comes from a package that
  // the package depends on (the libraries those need are their packages'
  // dependencies: hamlib's libusb, say).
  const std::set<std::string> depended = packages_named(depends.out);
  for (const std::string& program : kInstalledPrograms) {
    const std::set<std::string> needed = needed_libraries(root + "/usr/bin/" + program);
    ASSERT_FALSE(needed.empty()) << program;
    const e2e::Finished libraries = e2e::run_program({"ldd", root + "/usr/bin/" + program});
    ASSERT_EQ(libraries.status, 0) << libraries.err;
    for (const std::string& line : e2e::lines_of(libraries.out)) {
      // "\tlibncursesw.so.6 => /lib/x86_64-linux-gnu/libncursesw.so.6 (0x...)";
      // the loader's own "\t/lib64/ld-linux-x86-64.so.2 (0x...)" and the
      // kernel's vDSO are no package's dependency.
      const auto arrow = line.find(" => ");
      if (arrow == std::string::npos) continue;
      const std::string soname = line.substr(line.find_first_not_of('\t'), arrow - 1);
      if (needed.count(soname) == 0) continue;
      const auto start = arrow + 4;
      const std::string library = line.substr(start, line.find(' ', start) - start);
      // With /usr merged, dpkg may know the file under either of its names.
      e2e::Finished owner;
      for (const std::string& name : {library, "/usr" + library, library.substr(4)}) {
        owner = e2e::run_program({"dpkg", "-S", name});
        if (owner.status == 0) break;
      }
      ASSERT_EQ(owner.status, 0) << program << ": " << library << " is in no package";
      const std::string package = owner.out.substr(0, owner.out.find_first_of(":,"));
      EXPECT_EQ(depended.count(package), 1u) << program << " needs " << library << " of " << package
                                             << ", which Depends does not name: " << depends.out;
    }
  }

  // The package as a Debian maintainer checks it: lintian, pedantic, finds
  // no error and no warning (its one override is the package's own).
  if (e2e::run_program({"sh", "-c", "command -v lintian"}).status != 0) {
    GTEST_SKIP() << "lintian is not installed: the package was not checked with it";
  }
  const e2e::Finished checked = e2e::run_program(
      {"lintian", "--pedantic", "--display-info", "--fail-on", "error,warning", deb});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  for (const std::string& line : e2e::lines_of(checked.out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

// The fault: a parameterised test whose suite names its parameters still
// had the parameter's bytes in its CTest name, which made lines of over 300
// characters in the test output.
TEST(BuildTree, TestNamesCarryNoParameterDump) {
  // ctest writes its logs into the directory it lists, so it lists a copy
  // of the build's test files, not the build that is being tested.
  console::testing::TempDir copy;
  for (const auto& e : fs::recursive_directory_iterator(BUILD_DIR)) {
    if (e.path().filename() != "CTestTestfile.cmake") continue;
    const fs::path to = fs::path(copy.path()) / fs::relative(e.path(), BUILD_DIR);
    fs::create_directories(to.parent_path());
    fs::copy_file(e.path(), to);
  }
  const e2e::Finished listed = e2e::run_program({CTEST_COMMAND, "--test-dir", copy.path(), "-N"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  int tests = 0;
  for (const std::string& line : e2e::lines_of(listed.out)) {
    if (line.find("Test #") == std::string::npos) continue;
    ++tests;
    EXPECT_EQ(line.find("GetParam"), std::string::npos) << line;
    EXPECT_LE(line.size(), 160u) << line;
  }
  EXPECT_GT(tests, 0);
}

}  // namespace
