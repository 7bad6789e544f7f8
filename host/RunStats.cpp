/*
 * Gathers frame times, start-up moments and per-screenshot figures during a run and turns them
 * into one JSON object. RecordFrame appends a drawn frame to two parallel lists: plain times for
 * the totals, and times tagged with the current step for the slowest frames. StepStarting must
 * therefore come before the frames it names, and ScreenshotTaken after the frames it closes.
 * Stretches are index ranges into the drawn frames, so their figures are worked out only in
 * ToJson.
 */
#include "host/RunStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace velto {

namespace {

std::string Ms(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Keeps the text valid inside JSON quotes; control characters such as a line break are dropped,
// not escaped. The loop variable is unsigned because UTF-8 bytes from 0x80 up could otherwise be
// negative, fall below 0x20 and be lost.
std::string Escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) continue;
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

double RunStats::SinceStartMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - _processStart).count();
}

void RunStats::RecordFrame(double frameMs, bool drew, uint64_t requestsIssued, uint64_t requestsOpen) {
    ++_frames;
    if (drew) {
        _drawnTimes.push_back(frameMs);
        _drawn.push_back({frameMs, static_cast<uint32_t>(_steps.size() - 1)});
        if (!_firstFrameMs) _firstFrameMs = SinceStartMs();
    }
    if (_startupAppliedMs) return;
    // A quiet frame counts once the next one issues nothing new: an answer's handler may ask for more a frame
    // later (a routine that waits a frame), and those belong to the start-up too.
    if (_candidateMs && requestsIssued == _candidateIssued && requestsOpen == 0) {
        // The moment reported is that of the first quiet frame, not of the one confirming it. With
        // 3 requests issued and none open after frames 10 and 11, frame 10's time is kept; had
        // frame 11 issued a fourth, the candidate would be dropped and the wait would start over.
        _startupAppliedMs = _candidateMs;
        return;
    }
    _candidateMs.reset();
    if (requestsIssued > 0 && requestsOpen == 0) {
        _candidateMs = SinceStartMs();
        _candidateIssued = requestsIssued;
    }
}

void RunStats::SetIdleFrames(uint64_t frames, double seconds) {
    _idleFrames = frames;
    _idleSeconds = seconds;
}

void RunStats::StepStarting(const std::string& step) {
    if (_steps.back() != step) _steps.push_back(step);
}

void RunStats::ScreenshotTaken(const std::string& name) {
    // The range is half-open and the next one begins where it ends, so no drawn frame falls into
    // two stretches. Two screenshots with nothing drawn between them give an empty range, reported
    // as zeros.
    _stretches.push_back({name, _stretchStart, _drawn.size()});
    _stretchStart = _drawn.size();
}

// Takes the list by value because it sorts it, leaving the recorded order alone. For 5 times the
// 50th percentile has rank ceil(2.5) = 3, so index 2; for 10 times the 99th has rank ceil(9.9) =
// 10, the largest. Percentile 0 gives rank 0, which is held at index 0.
double RunStats::Percentile(std::vector<double> times, double percentile) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const double rank = std::ceil(percentile / 100.0 * static_cast<double>(times.size()));
    const size_t index = rank < 1 ? 0 : std::min(times.size() - 1, static_cast<size_t>(rank) - 1);
    return times[index];
}

double RunStats::FramePercentile(double percentile) const { return Percentile(_drawnTimes, percentile); }

std::string RunStats::FiguresJson(const std::vector<double>& times) const {
    const double max = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    return "\"frames\": " + std::to_string(times.size()) + ", \"median\": " + Ms(Percentile(times, 50)) +
           ", \"p99\": " + Ms(Percentile(times, 99)) + ", \"max\": " + Ms(max);
}

double RunStats::FrameMax() const {
    return _drawnTimes.empty() ? 0 : *std::max_element(_drawnTimes.begin(), _drawnTimes.end());
}

long RunStats::PeakRssKiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

std::string RunStats::ToJson() const {
    auto optional = [](const std::optional<double>& v) { return v ? Ms(*v) : std::string("null"); };
    std::string out = "{\n";
    out += "  \"clock\": \"" + _clock + "\",\n";
    if (!_flow.empty()) out += "  \"flow\": \"" + Escaped(_flow) + "\",\n";
    out += "  \"processStartToFirstFrameMs\": " + optional(_firstFrameMs) + ",\n";
    out += "  \"processStartToStartupDocumentsAppliedMs\": " + optional(_startupAppliedMs) + ",\n";
    out += "  \"framesStepped\": " + std::to_string(_frames) + ",\n";
    out += "  \"framesRendered\": " + std::to_string(_drawnTimes.size()) + ",\n";
    out += "  \"frameTimeMs\": {\"median\": " + Ms(FramePercentile(50)) + ", \"p99\": " + Ms(FramePercentile(99)) +
           ", \"max\": " + Ms(FrameMax()) + "},\n";
    if (!_stretches.empty()) {
        // Each screenshot's stretch: the frames since the previous screenshot (a tour's page and the way to it).
        out += "  \"screenshots\": [\n";
        for (size_t i = 0; i < _stretches.size(); ++i) {
            const Stretch& stretch = _stretches[i];
            std::vector<double> times;
            for (size_t f = stretch.firstFrame; f < stretch.endFrame; ++f) times.push_back(_drawn[f].ms);
            out += "    {\"name\": \"" + Escaped(stretch.name) + "\", " + FiguresJson(times) + "}" +
                   (i + 1 < _stretches.size() ? ",\n" : "\n");
        }
        out += "  ],\n";
    }
    if (!_drawn.empty()) {
        std::vector<size_t> order(_drawn.size());
        // Indices are sorted instead of the frames, so the printed frame number is still the
        // position among the drawn frames, counted from 0.
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        const size_t count = std::min(SLOWEST_FRAMES, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                          [&](size_t a, size_t b) { return _drawn[a].ms > _drawn[b].ms; });
        out += "  \"slowestFrames\": [\n";
        for (size_t i = 0; i < count; ++i) {
            const Frame& frame = _drawn[order[i]];
            out += "    {\"ms\": " + Ms(frame.ms) + ", \"frame\": " + std::to_string(order[i]) + ", \"step\": \"" +
                   Escaped(_steps[frame.step]) + "\"}" + (i + 1 < count ? ",\n" : "\n");
        }
        out += "  ],\n";
    }
    if (_idleFrames)
        out += "  \"idle\": {\"seconds\": " + Ms(_idleSeconds) + ", \"framesRendered\": " + std::to_string(*_idleFrames) + "},\n";
    out += "  \"peakRssKiB\": " + std::to_string(PeakRssKiB()) + "\n}\n";
    return out;
}

bool RunStats::Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ToJson();
    // Closing flushes the buffer, so a failed last write shows up in the check below, as does a
    // file that did not open.
    out.close();
    if (!out) {
        Log::Error("velto: cannot write the figures to " + path);
        return false;
    }
    return true;
}

}  // namespace velto
