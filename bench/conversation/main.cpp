// How fast the conversation view lays out and repaints a long conversation.
//
//   conversation-bench [--messages N]
//                      [--hold SECONDS [--scroll PIXELS] [--height PIXELS] [--attachments 1]]
//
// Builds a conversation of N messages (10,000 by default) of mixed lengths,
// scripts and emoji, shows the view at the size the kind page gives it and
// prints: seconds to lay the conversation out, milliseconds per repaint of
// the visible area at positions spread over the conversation (through the
// window, and drawn into a bitmap), and the same for a 100 KB message.
// Figures, not pass/fail.
//
// --hold shows the start of the conversation (or the part PIXELS further
// down) for that many seconds instead, for a screenshot (import -window
// root, inside the same X display), the view --height pixels tall (420, as
// on the kind page, by default); with --attachments 1 a short conversation
// of pictures and files.
#include "window/base/image_util.h"
#include "window/content/vo_kind_message_window.h"

#include "attachment_opening.h"
#include "domain/task_group.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <random>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// The view's size on the kind page; TimeRepaints sizes its bitmap and scroll range from these, so
// they must match the window Run makes when it is not holding.
constexpr int kViewWidth = 462;
constexpr int kViewHeight = 420;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Keeps the event loop running for the given time, yielding to pending events and sleeping 2 ms
// between rounds so the wait does not spin; used to let the frame appear and paint before
// measuring, or while a screenshot is taken.
void Pump(int milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Appends one message; outgoing is coded as type 1 and incoming as 0, as in attachment_opening.
void Add(Sms* conversation, bool outgoing, const wxString& text, int index) {
    auto message = std::make_unique<Message>();
    message->type = outgoing ? 1 : 0;
    message->text = text;
    // The timestamp varies with the index: index 100 gives month 1, day 1, 01:40:40, since 100 /
    // 60 is 1, 100 % 60 is 40 and 700 % 60 is 40.
    message->date = wxString::Format("2023-%02d-%02d %02d:%02d:%02d", 1 + index / 40000 % 12,
                                     1 + index / 1440 % 28, index / 60 % 24, index % 60, index * 7 % 60);
    conversation->messages.push_back(std::move(message));
}

// The start of the conversation: what a screenshot shows.
void AddOpening(Sms* conversation) {
    const struct {
        bool outgoing;
        const char* text;
    } opening[] = {
        {false, "Are you still coming tonight?"},
        {true, "Yes! Running a bit late, the traffic on the bridge is awful \xF0\x9F\x98\xA9 "
               "Be there around eight."},
        {false, "No problem. The table is booked: https://reservations.example.com/confirm?"
                "booking=QX7-20230405-1930&party=4&ref=office"},
        {true, "Shopping list for tomorrow:\n\xE2\x80\xA2 bread\n\xE2\x80\xA2 coffee\n"
               "\xE2\x80\xA2 two bottles of water"},
        {false, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D! \xD7\xA0\xD7\xAA\xD7\xA8\xD7\x90\xD7\x94 "
                "\xD7\x91\xD7\xA2\xD7\xA8\xD7\x91 \xD7\x9C\xD7\x99\xD7\x93 "
                "\xD7\x94\xD7\x9E\xD7\xA1\xD7\xA2\xD7\x93\xD7\x94"},
        {true, "\xF0\x9F\x91\x8D"},
        {false, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\xD8\x8C \xD9\x87\xD9\x84 "
                "\xD9\x88\xD8\xB5\xD9\x84\xD8\xAA \xD8\xA5\xD9\x84\xD9\x89 "
                "\xD8\xA7\xD9\x84\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8\xD8\x9F"},
        {true, "I did, finally. Took the long way round because the office car park was full "
               "again, so I left the car at the station and walked."},
    };
    // Indices start at zero, and LongConversation goes on from the opening's size, so the dates
    // follow on without a gap.
    int index = 0;
    for (const auto& message : opening) {
        Add(conversation, message.outgoing, wxString::FromUTF8(message.text), index++);
    }
}

// Sentences of a few hundred everyday words, some with emoji, right-to-left
// text, line breaks or a link; most messages short, some long.
wxString RandomText(std::mt19937& random) {
    static const char* const words[] = {
        "the", "a", "to", "and", "you", "I", "it", "is", "for", "on", "at", "we", "be", "this",
        "that", "can", "will", "just", "now", "later", "tomorrow", "tonight", "meeting", "office",
        "coffee", "train", "station", "home", "work", "call", "send", "photos", "weekend",
        "dinner", "lunch", "different", "traffic", "finish", "first", "flight", "fine", "okay",
        "thanks", "sorry", "running", "late", "see", "there", "soon", "love", "kids", "school",
        "pick", "up", "shopping", "bread", "milk", "birthday", "party", "present", "movie",
        "ticket", "booked", "restaurant", "table", "seven", "eight", "o'clock", "quick",
        "question", "about", "project", "deadline", "Friday", "Monday", "weather", "rain",
        "sunny", "beach", "holiday", "hotel", "airport", "waiting", "outside", "door", "keys",
        "forgot", "phone", "charger", "battery", "dead", "message", "me", "when", "you're",
        "ready", "great", "news", "congratulations", "offer", "official", "efficient",
        "difficult", "afternoon", "evening", "morning", "yesterday",
    };
    static const char* const extras[] = {
        " \xF0\x9F\x98\x82", " \xF0\x9F\x91\x8D", " \xE2\x9D\xA4\xEF\xB8\x8F",
        " \xF0\x9F\x8E\x89\xF0\x9F\x8E\x82", " \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
        " \xD7\xAA\xD7\x95\xD7\x93\xD7\x94 \xD7\xA8\xD7\x91\xD7\x94",
        " \xD8\xB4\xD9\x83\xD8\xB1\xD8\xA7 \xD8\xAC\xD8\xB2\xD9\x8A\xD9\x84\xD8\xA7",
        "\nsee you", " https://maps.example.com/place/central-station?lat=52.37&lon=4.89",
    };
    // This geometric distribution has a mean near 7.3 (0.88 / 0.12), so most messages are a
    // handful of words; the cap of 80 bounds the tail, giving 1 to 81 words.
    std::geometric_distribution<int> length(0.12);
    const int count = 1 + std::min(length(random), 80);
    wxString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        // sizeof words / sizeof *words is the array's element count, so words can be added without
        // touching this line.
        text += words[random() % (sizeof words / sizeof *words)];
    }
    // About one message in six gets one extra from the table; the extras are UTF-8, so they go
    // through FromUTF8 while the ASCII words are appended as they are.
    if (random() % 6 == 0) text += wxString::FromUTF8(extras[random() % (sizeof extras / sizeof *extras)]);
    // Every word is non-empty and there is at least one, so text[0] always exists.
    text[0] = wxToupper(text[0]);
    return text;
}

// The fixed seed 11 makes every run lay out the same conversation, so figures compare across runs;
// asking for fewer messages than the opening holds still yields the whole opening.
std::unique_ptr<Sms> LongConversation(int messages) {
    auto conversation = std::make_unique<Sms>();
    AddOpening(conversation.get());
    std::mt19937 random(11);
    for (int i = static_cast<int>(conversation->messages.size()); i < messages; ++i) {
        Add(conversation.get(), random() % 2 == 0, RandomText(random), i);
    }
    return conversation;
}

std::unique_ptr<Sms> HundredKilobyteConversation() {
    auto conversation = std::make_unique<Sms>();
    std::mt19937 random(5);
    wxString text;
    while (text.length() < 100 * 1024) text += RandomText(random) + " ";
    // The long text sits between two short messages, the second of three.
    Add(conversation.get(), false, "before", 0);
    Add(conversation.get(), true, text, 1);
    Add(conversation.get(), false, "after", 2);
    return conversation;
}

struct Repaints {
    double median_ms;
    double max_ms;
    double bitmap_median_ms;
};

// Takes the vector by value so sorting leaves the caller's samples in order; for an even count it
// returns the upper of the two middle values, and it needs at least one value.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Repaints at positions spread over the conversation: through the window
// (the paint event, synchronously) and into a bitmap of the view's size.
Repaints TimeRepaints(VoKindMessageWindow* view, int paints) {
    const int height = view->GetVirtualSize().GetHeight();
    std::vector<double> window_ms;
    std::vector<double> bitmap_ms;
    wxBitmap bitmap(kViewWidth, kViewHeight, 24);
    for (int i = 0; i < paints; ++i) {
        // Spreads positions from the top to the last full screen: with 60 paints and a virtual
        // height of 10,420 px, paint i starts at 10,000 × i / 59, from 0 to 10,000. max(1, paints
        // - 1) lets a single paint avoid dividing by zero, and max(0, ...) pins a conversation
        // shorter than the view to the top.
        const int top = std::max(0, (height - kViewHeight) * i / std::max(1, paints - 1));
        view->Scroll(0, top);
        // Flushes the paint the scroll causes, so the timed section measures only the forced
        // repaint.
        view->Update();
        auto start = Clock::now();
        // Refresh(false) invalidates the whole view without erasing the background, and Update
        // then handles the paint synchronously, so the timer covers one full paint.
        view->Refresh(false);
        view->Update();
        window_ms.push_back(Seconds(start) * 1000);

        // Clearing to white each time keeps the previous position's drawing from showing through.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // Shifting the origin by -top maps conversation rows top to top + 420 onto the bitmap's 0
        // to 420.
        dc.SetDeviceOrigin(0, -top);
        start = Clock::now();
        view->PaintRows(dc, top, top + kViewHeight);
        bitmap_ms.push_back(Seconds(start) * 1000);
    }
    return {Median(window_ms), *std::max_element(window_ms.begin(), window_ms.end()),
            Median(bitmap_ms)};
}

// Three modes share one window: holding with attachments shows the demo conversation, holding
// without shows the long one, and otherwise the view is timed and figures are printed. Returns the
// exit code, 2 when the scratch folder cannot be made.
int Run(int messages, int hold_seconds, int scroll, int hold_height, bool attachments) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Conversation", wxPoint(0, 0), wxDefaultSize,
                              wxBORDER_NONE);
    // Only a held screenshot honours --height; timing always uses 420 px so figures stay
    // comparable and match TimeRepaints' bitmap.
    const int height = hold_seconds > 0 ? hold_height : kViewHeight;
    frame->SetClientSize(kViewWidth, height);
    auto* view = new VoKindMessageWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(kViewWidth, height));
    int paint_events = 0;
    // Skip lets the view's own handler still paint; the count is printed beside the number of
    // repaints to show whether each Update really painted.
    view->Bind(wxEVT_PAINT, [&paint_events](wxPaintEvent& event) {
        ++paint_events;
        event.Skip();
    });
    frame->Show();
    // Gives the frame time to appear and handle its first paints before anything is shown or
    // measured.
    Pump(300);

    if (hold_seconds > 0 && attachments) {
        // mkdtemp replaces the six X's in place, which is why the string is mutable and passed
        // through data().
        std::string folder = "/tmp/quillory-conversation-bench-XXXXXX";
        if (!mkdtemp(folder.data())) return 2;
        const std::unique_ptr<Sms> demo = AttachmentConversation(folder);
        TaskGroup tasks;
        // The lambda captures the local tasks by reference, so StopAndWait must run before Run
        // returns and before the folder holding the files is removed.
        view->SetBackup(nullptr, [&tasks](void* job, TaskFunction run) { return tasks.Start(job, run); });
        view->ShowConversation(demo.get());
        view->Scroll(0, scroll);
        Pump(hold_seconds * 1000);
        tasks.StopAndWait();
        frame->Destroy();
        std::filesystem::remove_all(folder);
        return 0;
    }
    const std::unique_ptr<Sms> conversation = LongConversation(messages);
    if (hold_seconds > 0) {
        view->ShowConversation(conversation.get());
        view->Scroll(0, scroll);
        Pump(hold_seconds * 1000);
        frame->Destroy();
        return 0;
    }

    // The same conversation is laid out three times on the same view, so the first figure can be
    // set against repeats; wall time and processor time from std::clock are both printed.
    for (int run = 1; run <= 3; ++run) {
        const auto start = Clock::now();
        const std::clock_t cpu_start = std::clock();
        view->ShowConversation(conversation.get());
        std::printf("lay out %d messages (run %d): %.3f s (processor time %.3f s)\n", messages, run,
                    Seconds(start), static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    }
    size_t lines = 0;
    for (const auto& show : view->GetShows()) lines += show->lines.size();
    std::printf("  %zu lines, virtual height %d px\n", lines, view->GetVirtualSize().GetHeight());
    Pump(100);

    // Reset so the printed count covers only the timed repaints, not those from showing and
    // pumping.
    paint_events = 0;
    const int paints = 60;
    const Repaints repaints = TimeRepaints(view, paints);
    std::printf("repaint of the view (462 x 420): median %.2f ms, slowest %.2f ms "
                "(%d paint events for %d repaints); into a bitmap: median %.2f ms\n",
                repaints.median_ms, repaints.max_ms, paint_events, paints, repaints.bitmap_median_ms);

    {
        wxBitmap bitmap(kViewWidth, kViewHeight, 24);
        wxMemoryDC dc(bitmap);
        const auto start = Clock::now();
        // With no device origin set, everything below the first 420 px falls outside the bitmap,
        // so this times drawing every bubble rather than producing an image.
        view->PaintRows(dc, 0, view->GetVirtualSize().GetHeight());
        std::printf("for comparison, drawing every bubble once: %.1f ms\n", Seconds(start) * 1000);
    }

    const std::unique_ptr<Sms> big = HundredKilobyteConversation();
    const auto start = Clock::now();
    // Replaces the long conversation in the same view, so the following repaints scroll inside the
    // 100 KB message.
    view->ShowConversation(big.get());
    std::printf("lay out a 100 KB message: %.3f s (%zu lines)\n", Seconds(start),
                view->GetShows()[1]->lines.size());
    const Repaints big_repaints = TimeRepaints(view, 20);
    std::printf("repaint inside it: median %.2f ms, slowest %.2f ms; into a bitmap: median %.2f ms\n",
                big_repaints.median_ms, big_repaints.max_ms, big_repaints.bitmap_median_ms);

    frame->Destroy();
    return 0;
}

// OnInit only reports success: Run builds the frame after initialisation.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    int messages = 10000;
    int hold_seconds = 0;
    int scroll = 0;
    bool attachments = false;
    int hold_height = kViewHeight;
    // Options are read in pairs, so each flag needs its value; a last word with no value is
    // ignored, and an unknown flag is skipped with the word after it. Messages stay at least 1,
    // scroll at least 0 and height at least 100.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--messages") == 0) messages = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--hold") == 0) hold_seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--scroll") == 0) scroll = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--attachments") == 0) attachments = std::atoi(argv[i + 1]) != 0;
        if (std::strcmp(argv[i], "--height") == 0) hold_height = std::max(100, std::atoi(argv[i + 1]));
    }
    // The app instance must be set before wxEntryStart, which initialises the toolkit without
    // running a main loop; CallOnInit is then called by hand, and the image handlers are
    // registered before Run shows anything.
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) return 2;
    wxTheApp->CallOnInit();
    ImageUtil::RegisterHandlers();
    const int result = Run(messages, hold_seconds, scroll, hold_height, attachments);
    wxEntryCleanup();
    return result;
}
