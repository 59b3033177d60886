#include "update/update_check_command.h"

#include "platform/diag.h"
#include "platform/registry.h"
#include "tests/update/reference_server.h"
#include "tests/update/test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace norvane::update {
namespace {

using test::ReferenceServer;

struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

CommandRun RunCommand(std::vector<std::string_view> args) {
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.code = RunUpdateCheckCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The printed rows by item: the words of each line after the header.
std::map<std::string, std::vector<std::string>> Rows(const std::string& out) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);  // service line
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) {
            row.push_back(word);
        }
        if (!row.empty()) {
            rows[row.front()] = row;
        }
    }
    return rows;
}

class UpdateCheckCommandTest : public ::testing::Test {
protected:
    test::NoProxyEnvironment noProxy_;
    test::TempDir config_;
    test::ScopedEnv xdgConfig_{"XDG_CONFIG_HOME", config_.Path().string()};
    test::ScopedEnv updateUrl_{"NORVANE_UPDATE_URL", std::nullopt};
};

TEST_F(UpdateCheckCommandTest, QueriesEveryFirmwareRowAndTheApplicationRow) {
    ReferenceServer server;  // the sample catalogue in tools/
    ASSERT_TRUE(server.Running());
    const CommandRun run = RunCommand(
        {"--url", server.ServiceUrl(), "--firmware", "TX20M1A=0105", "--firmware", "TX20K1A=0102"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("service: " + server.ServiceUrl() + " (--url)\n", 0), 0U) << run.out;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 4U) << run.out;
    // ITEM KEY CURRENT AVAILABLE RESULT... PACKAGE
    const std::vector<std::string> mouse = {"MS",
                                            "VELTO_1_TX20M1A_MS_1",
                                            "V0105",
                                            "V0106",
                                            "update",
                                            "available",
                                            "http://127.0.0.1:8780/packages/TX20M1A_MS_0106.bin"};
    EXPECT_EQ(rows.at("MS"), mouse);
    EXPECT_EQ(rows.at("KB")[2], "V0102");
    EXPECT_EQ(rows.at("KB")[4], "up");
    const std::vector<std::string> pad = {"ZB640",
                                          "VELTO_2_TX20K3A_ZB640_1",
                                          "-",
                                          "V0101",
                                          "not",
                                          "connected",
                                          "http://127.0.0.1:8780/packages/TX20K3A_ZB640_0101.bin"};
    EXPECT_EQ(rows.at("ZB640"), pad);
    EXPECT_EQ(rows.at("AP")[1], "VELTO_0_ALL_ZB640_1");
    EXPECT_EQ(rows.at("AP")[2], "V1001");
    EXPECT_EQ(rows.at("AP")[3], "V1.0.0.2");
    EXPECT_EQ(rows.at("AP")[4], "update");
}

TEST_F(UpdateCheckCommandTest, OpenDevicesGiveTheirFirmwareRowsTheirVersions) {
    ReferenceServer server;
    ASSERT_TRUE(server.Running());
    // The mouse row takes the cable's release number, not its receiver's; the keyboard
    // under its alternate identity still has its row.
    const int receiver = device::FindCatalogRow(0x320F, 0x221D, device::DeviceKind::MouseReceiver,
                                                device::DeviceRole::Command);
    const int cable =
        device::FindCatalogRow(0x320F, 0x221C, device::DeviceKind::MouseCable, device::DeviceRole::Command);
    const int keyboard = device::FindCatalogRow(0x05AC, 0x024F, device::DeviceKind::KeyboardAlternate,
                                                device::DeviceRole::Command);
    ASSERT_GE(std::min({receiver, cable, keyboard}), 0);
    const std::array<device::OpenDeviceVersion, 3> open = {
        {{receiver, 0x0203}, {cable, 0x0106}, {keyboard, 0x0102}}};
    const std::array<std::string_view, 2> args = {"--url", server.ServiceUrl()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunUpdateCheckCommand(args, out, err, open), 0) << err.str();
    const auto rows = Rows(out.str());
    ASSERT_EQ(rows.size(), 4U) << out.str();
    EXPECT_EQ(rows.at("MS")[2], "V0106");
    EXPECT_EQ(rows.at("MS")[4], "up");
    EXPECT_EQ(rows.at("KB")[2], "V0102");
    EXPECT_EQ(rows.at("KB")[4], "up");
    EXPECT_EQ(rows.at("ZB640")[2], "-");
}

TEST_F(UpdateCheckCommandTest, ServerAddressFromEnvironmentOrSettingsFile) {
    ReferenceServer server;
    ASSERT_TRUE(server.Running());
    const platform::Registry settings(config_ / "NORVANE" / "settings.ini");
    ASSERT_TRUE(settings.WriteString("UpdateServiceUrl", server.ServiceUrl()));
    ASSERT_TRUE(settings.WriteString(platform::kDisplayVersionValue, "1.0.0.2"));
    CommandRun run = RunCommand({});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("(UpdateServiceUrl)"), std::string::npos) << run.out;
    EXPECT_EQ(Rows(run.out).at("AP")[2], "V1002");
    EXPECT_EQ(Rows(run.out).at("AP")[4], "up");

    const test::LoopbackSocket closed(/*listen=*/false);
    const test::ScopedEnv url("NORVANE_UPDATE_URL", closed.Url("/api/"));
    run = RunCommand({});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("(NORVANE_UPDATE_URL)"), std::string::npos) << run.out;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 4U) << run.out;
    for (const auto& [item, row] : rows) {
        SCOPED_TRACE(item);
        ASSERT_GE(row.size(), 6U);
        EXPECT_EQ(row[3], "-");
        EXPECT_EQ(row[4] + " " + row[5], "no server");
    }
}

TEST_F(UpdateCheckCommandTest, CredentialsInTheServiceUrlAreNeitherPrintedNorTraced) {
    ReferenceServer server;
    ASSERT_TRUE(server.Running());
    const std::string url =
        "http://user:s3cret@" + server.ServiceUrl().substr(std::string_view("http://").size());
    const test::LoopbackSocket closed(/*listen=*/false);
    const std::string unreachable =
        "http://user:s3cret@" + closed.Url("/api/").substr(std::string_view("http://").size());
    const test::ScopedEnv badUrl("NORVANE_UPDATE_URL", "ftp://user:s3cret@example.org/api/");
    const platform::diag::ScopedCapture trace;
    for (const std::string& given : {url, unreachable, std::string("ftp://user:s3cret@example.org/api/")}) {
        const CommandRun run = RunCommand({"--url", given});
        EXPECT_EQ(run.out.find("s3cret"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunCommand({"--url", url}).out.rfind("service: " + server.ServiceUrl() + " (--url)\n", 0), 0U);
    const std::vector<std::string> lines = trace.Lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST_F(UpdateCheckCommandTest, FailedAnswersAndUsageErrors) {
    struct Failure {
        std::vector<std::string> switches;
        std::string_view reason;  // printed on standard error for each row
    };
    for (const Failure& f : {Failure{{"--not-json"}, ": the answer is not a JSON object\n"},
                             Failure{{"--status", "503"}, ": HTTP status 503\n"}}) {
        SCOPED_TRACE(f.switches.front());
        ReferenceServer server(f.switches);
        ASSERT_TRUE(server.Running());
        const CommandRun failed = RunCommand({"--url", server.ServiceUrl()});
        EXPECT_EQ(failed.code, 1);
        const auto rows = Rows(failed.out);
        ASSERT_EQ(rows.size(), 4U) << failed.out;
        for (const auto& [item, row] : rows) {
            EXPECT_EQ(row[4], "failed") << item;
            EXPECT_NE(failed.err.find(row[1] + std::string(f.reason)), std::string::npos) << failed.err;
        }
    }

    for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"--url"},
                                                      {"--url", "ftp://x/"},
                                                      {"--firmware", "TX20M1A"},
                                                      {"--firmware", "TX20M1A=zz"},
                                                      {"--timeout-ms", "0"},
                                                      {"--bogus"}}) {
        const CommandRun run = RunCommand(args);
        EXPECT_EQ(run.code, 2) << args.front();
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(RunCommand({"--help"}).code, 0);
}

TEST_F(UpdateCheckCommandTest, ServerTextsReachTheTerminalWithoutControlCharacters) {
    const test::TempDir dir;
    test::WriteText(
        dir / "catalogue.json",
        R"({"VELTO_1_TX20M1A_MS_1": {"version": "0106\u001b[2J", "path": "http://x/\u001b]0;t\u0007"}})");
    ReferenceServer server({"--catalogue", (dir / "catalogue.json").string()});
    ASSERT_TRUE(server.Running());
    const CommandRun run = RunCommand({"--url", server.ServiceUrl()});
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    EXPECT_NE(run.out.find("V0106?[2J"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace norvane::update
