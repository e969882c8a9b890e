// What the parts of export-bench share: timing a step, running a program to
// compare with, and an empty output folder for each run.
#ifndef QUILLORY_BENCH_EXPORT_BENCH_STEPS_H
#define QUILLORY_BENCH_EXPORT_BENCH_STEPS_H

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

double Seconds(const std::function<void()>& work);
// Runs the program (looked up on the PATH) and waits; true when it exits 0.
bool RunProgram(std::vector<std::string> args);
// Empties the folder and writes the previous run's dirty pages out first,
// so that they are not this run's cost.
void FreshFolder(const std::filesystem::path& folder);
// Runs `first` and `second` three times each, in alternating order, so that
// neither always runs on a cache the other has just warmed or dirtied.
void AlternateThreeTimes(const std::function<void()>& first, const std::function<void()>& second);

// Times the export of one conversation with `count` picture attachments
// against cp of the same files, and the page's opening in Chromium.
void BenchAttachmentExport(const std::filesystem::path& work, int count);

#endif
