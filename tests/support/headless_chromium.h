// Headless Chromium for tests and benchmarks: opens a page, lets its scripts
// run, and reads back the document or a screenshot. POSIX only.
#ifndef QUILLORY_TESTS_SUPPORT_HEADLESS_CHROMIUM_H
#define QUILLORY_TESTS_SUPPORT_HEADLESS_CHROMIUM_H

#include <string>
#include <vector>

class HeadlessChromium {
public:
    // Looks for chromium, chromium-browser or google-chrome on the PATH.
    HeadlessChromium();

    bool available() const { return !browser_.empty(); }
    const std::string& browser() const { return browser_; }

    // The document as serialized after the page's timers have had `budget_ms`
    // of (virtual) time; with 0, once the page has loaded, in real time (what
    // the page times of itself is then true). False when the browser failed
    // or took too long.
    bool DumpDom(const std::string& url, std::string& dom, int budget_ms = 20000) const;
    // Loads the page and saves a screenshot of its first screen.
    bool Screenshot(const std::string& url, const std::string& png_path) const;

    // file:// address of an absolute path, with an optional #fragment.
    static std::string FileUrl(const std::string& path, const std::string& fragment = "");

private:
    bool Run(const std::vector<std::string>& page_args, std::string* output) const;

    std::string browser_;
};

#endif
