#include "domain/domain_option.h"
#include "domain/program_events.h"
#include "domain/update_check.h"
#include "domain/update_check_task.h"

#include "../support/event_pump.h"
#include "../support/local_http_server.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <chrono>
#include <functional>
#include <optional>

namespace {

wxString VersionIn(const std::string& reply) {
    wxMemoryInputStream stream(reply.data(), reply.size());
    return UpdateCheck::ReadLatestVersion(stream);
}

// Collects the EVT_UPDATE_RESULT events queued to it.
class ResultSink : public wxEvtHandler {
public:
    ResultSink() {
        Bind(EVT_UPDATE_RESULT, [this](wxCommandEvent& event) {
            results.push_back(event.GetString());
            ids.push_back(event.GetId());
        });
    }
    std::vector<wxString> results;
    std::vector<int> ids;
};

DomainOption OptionsWithUpdateUrl(const TempDir& dir, const std::string& url) {
    // The installed file holds the address without "-update.xml".
    const std::string base = url.substr(0, url.size() - std::string("-update.xml").size());
    DomainOption options(dir.Write("option.cfg", "<a><b><h/><x/><s/><x/><u>" + base +
                                                     "</u><home/><x/></b></a>"));
    options.Load();
    return options;
}

}  // namespace

TEST(UpdateCheckTest, FindsTheVersionThatFollowsTheProductTitle) {
    struct Case {
        const char* name;
        std::string reply;
        const char* version;
    } cases[] = {
        {"match", R"(<u><p name="Veltrano Quillory" v="2.2.0"/></u>)", "2.2.0"},
        {"last of two wins",
         R"(<u><p a="Veltrano Quillory" v="2.2.0"/><q a="Veltrano Quillory" v="3.0.1"/></u>)", "3.0.1"},
        {"other products", R"(<u><p a="Veltrano Other" v="9.9.9"/></u>)", ""},
        {"version before title", R"(<u><p v="2.2.0" a="Veltrano Quillory"/></u>)", ""},
        {"letter case differs", R"(<u><p a="veltrano quillory" v="2.2.0"/></u>)", ""},
        {"third attribute", R"(<u><p id="1" a="Veltrano Quillory" v="2.3" w="x"/></u>)", "2.3"},
        {"not XML", "<html><body>502 Bad Gateway", ""},
        // Whatever is found is shown in a dialog: only a plain version may be.
        {"one part", R"(<u><p a="Veltrano Quillory" v="3"/></u>)", "3"},
        {"text after the version", R"(<u><p a="Veltrano Quillory" v="9.9.9 - URGENT: visit evil.example"/></u>)", ""},
        {"four parts", R"(<u><p a="Veltrano Quillory" v="1.2.3.4"/></u>)", ""},
        {"four digits", R"(<u><p a="Veltrano Quillory" v="1000.0"/></u>)", ""},
        {"empty part", R"(<u><p a="Veltrano Quillory" v="2..1"/></u>)", ""},
        {"trailing dot", R"(<u><p a="Veltrano Quillory" v="2.1."/></u>)", ""},
        {"space", R"(<u><p a="Veltrano Quillory" v=" 2.1"/></u>)", ""},
        {"other digits", "<u><p a=\"Veltrano Quillory\" v=\"\xD9\xA3.0\"/></u>", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionIn(c.reply), c.version) << c.name;
}

TEST(UpdateCheckTest, VersionsCompareByTheirNumbers) {
    const char* ascending[] = {"2.1.7", "2.1.8", "2.2.0", "2.10.0", "10.0.0"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(UpdateCheck::CompareVersions(ascending[i], ascending[i + 1]), 0) << ascending[i];
        EXPECT_GT(UpdateCheck::CompareVersions(ascending[i + 1], ascending[i]), 0) << ascending[i];
    }
    EXPECT_EQ(UpdateCheck::CompareVersions("2.1.7", "2.1.7"), 0);
    EXPECT_EQ(UpdateCheck::CompareVersions("2.1", "2.1.0"), 0);
    EXPECT_EQ(UpdateCheck::MakeVersionKey("2.10.0"), "002010000");
    EXPECT_EQ(UpdateCheck::MakeVersionKey("garbage"), "000000000");
    EXPECT_EQ(UpdateCheck::MakeVersionKey("1.2.3.4").size(), 9u);
}

TEST(UpdateCheckTest, QueuesTheLatestVersionFromTheServer) {
    struct Case {
        const char* name;
        std::string body;
        const char* expected;
    } cases[] = {
        {"newer", R"(<u><p a="Veltrano Quillory" v="2.2.0"/></u>)", "2.2.0"},
        {"same", R"(<u><p a="Veltrano Quillory" v="2.1.7"/></u>)", "2.1.7"},
        {"older", R"(<u><p a="Veltrano Quillory" v="1.0.0"/></u>)", "1.0.0"},
        {"garbage", "\x01\x02 not xml", ""},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.body);
        TempDir dir;
        ResultSink sink;
        OptionsWithUpdateUrl(dir, server.Url("/quillory-update.xml")).CheckForUpdate(&sink);
        ASSERT_TRUE(PumpEventsUntil([&] { return !sink.results.empty(); })) << c.name;
        EXPECT_EQ(sink.results[0], c.expected) << c.name;
        EXPECT_EQ(sink.ids[0], 0);
        EXPECT_EQ(server.requests(), 1) << c.name;
    }
}

TEST(UpdateCheckTest, ASilentServerGivesUpWithinTheTimeout) {
    LocalHttpServer server("", /*silent=*/true);
    TempDir dir;
    ResultSink sink;
    const auto start = std::chrono::steady_clock::now();
    OptionsWithUpdateUrl(dir, server.Url("/q-update.xml")).CheckForUpdate(&sink);
    const auto waited = std::chrono::steady_clock::now() - start;
    // A generous bound: the point is that it does not hang for a minute.
    EXPECT_LT(waited, std::chrono::seconds(30));
    ASSERT_TRUE(PumpEventsUntil([&] { return !sink.results.empty(); }));
    EXPECT_EQ(sink.results[0], "");
}

TEST(UpdateCheckTest, OneDeadlineAndASizeCapBoundTheWholeReply) {
    const std::string version = R"(<u><p a="Veltrano Quillory" v="2.2.0"/></u>)";
    struct Case {
        const char* name;
        std::string body;
        std::chrono::milliseconds drip;
    } cases[] = {
        // Each piece comes well within any per-wait timeout; the whole
        // reply takes far longer than the deadline.
        {"dripping", version + std::string(400, ' '), std::chrono::milliseconds(500)},
        {"over the cap", version + "<!--" + std::string(1 << 20, 'x') + "-->", std::chrono::milliseconds(0)},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.body, false, c.drip);
        TempDir dir;
        ResultSink sink;
        const auto start = std::chrono::steady_clock::now();
        OptionsWithUpdateUrl(dir, server.Url("/q-update.xml")).CheckForUpdate(&sink);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << c.name;
        ASSERT_TRUE(PumpEventsUntil([&] { return !sink.results.empty(); })) << c.name;
        EXPECT_EQ(sink.results[0], "") << c.name;
    }
}

TEST(UpdateCheckTest, NoServerGivesAnEmptyResult) {
    int port = 0;
    { LocalHttpServer closed(""); port = std::stoi(closed.Url("").substr(17)); }
    TempDir dir;
    ResultSink sink;
    OptionsWithUpdateUrl(dir, "http://127.0.0.1:" + std::to_string(port) + "/q-update.xml")
        .CheckForUpdate(&sink);
    ASSERT_TRUE(PumpEventsUntil([&] { return !sink.results.empty(); }));
    EXPECT_EQ(sink.results[0], "");
}

TEST(UpdateCheckTest, AnEmptyOrMalformedAddressQueuesNothing) {
    ResultSink sink;
    DomainOption no_file("/nonexistent/option.cfg");
    no_file.Load();
    no_file.CheckForUpdate(&sink);
    TempDir dir;
    OptionsWithUpdateUrl(dir, "::not a url::-update.xml").CheckForUpdate(&sink);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(sink.results.empty());
}

namespace {
const char kNewerReply[] = R"(<u><p a="Veltrano Quillory" v="2.2.0"/></u>)";

std::chrono::steady_clock::duration TimeOf(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - start;
}
}  // namespace

TEST(UpdateCheckTaskTest, ASilentServerNeitherHoldsTheCallerNorGetsASecondCheck) {
    LocalHttpServer silent("", /*silent=*/true);
    ResultSink sink;
    UpdateCheckTask task(&sink);
    const std::string url = silent.Url("/q-update.xml");
    EXPECT_LT(TimeOf([&] {
                  EXPECT_TRUE(task.Start(url));
                  // A second click while the first check waits does nothing.
                  EXPECT_FALSE(task.Start(url));
              }),
              std::chrono::milliseconds(500));
    ASSERT_TRUE(PumpEventsUntil([&] { return silent.requests() == 1; }));
    EXPECT_TRUE(task.running());

    // Closing the window does not wait for the server's deadline, and a
    // check given up that way tells nobody.
    EXPECT_LT(TimeOf([&] { task.StopAndWait(); }), std::chrono::seconds(1));
    EXPECT_FALSE(task.running());
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(sink.results.empty());
    EXPECT_FALSE(task.Start(url));
    EXPECT_EQ(silent.requests(), 1);
}

TEST(UpdateCheckTaskTest, BringsEachAnswerBackAsAnEventAndChecksAgainAfterwards) {
    LocalHttpServer server(kNewerReply);
    ResultSink sink;
    UpdateCheckTask task(&sink);
    for (size_t round = 1; round <= 2; ++round) {
        ASSERT_TRUE(task.Start(server.Url("/q-update.xml"))) << round;
        ASSERT_TRUE(
            PumpEventsUntil([&] { return sink.results.size() == round && !task.running(); }));
        EXPECT_EQ(sink.results.back(), "2.2.0");
    }
    EXPECT_EQ(server.requests(), 2);

    // An address that is never fetched ends the check without an answer.
    ASSERT_TRUE(task.Start("ftp://example.com/q-update.xml"));
    ASSERT_TRUE(PumpEventsUntil([&] { return !task.running(); }));
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_EQ(sink.results.size(), 2u);
}

TEST(UpdateCheckTaskTest, NoThreadToGiveLeavesTheNextClickFree) {
    LocalHttpServer server(kNewerReply);
    ResultSink sink;
    UpdateCheckTask task(&sink);
    task.SetNoRoomForThreads(true);
    EXPECT_FALSE(task.Start(server.Url("/q-update.xml")));
    EXPECT_FALSE(task.running());
    task.SetNoRoomForThreads(false);
    ASSERT_TRUE(task.Start(server.Url("/q-update.xml")));
    ASSERT_TRUE(PumpEventsUntil([&] { return !sink.results.empty(); }));
    EXPECT_EQ(sink.results[0], "2.2.0");
}
