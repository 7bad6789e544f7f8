#pragma once
// The start-up and frame figures of one run (--stats FILE.json): milliseconds from process start to the first
// drawn frame and to "all start-up documents applied" (the first frame after which every request issued so
// far has been answered and its callback has run), frames drawn, frame times of the drawn frames (median, p99,
// max) and the peak resident memory. A quiet frame is confirmed by the next one issuing nothing new.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velto {

class RunStats {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunStats(Clock::time_point processStart) : _processStart(processStart) {}

    // One frame: how long it took and whether it drew; `requestsIssued`/`requestsOpen` as the HTTP client
    // counts them after the frame.
    void RecordFrame(double frameMs, bool drew, uint64_t requestsIssued, uint64_t requestsOpen);
    // Frames drawn while the app was meant to be idle (after start-up, no input).
    void SetIdleFrames(uint64_t frames, double seconds);
    // Frames from here on are put down to `step`; a screenshot closes the stretch of frames since the last one
    // under its name (the figures of each page of a tour).
    void StepStarting(const std::string& step);
    void ScreenshotTaken(const std::string& name);
    void SetMode(std::string clock, std::string flow) {
        _clock = std::move(clock);
        _flow = std::move(flow);
    }

    std::optional<double> FirstFrameMs() const { return _firstFrameMs; }
    std::optional<double> StartupAppliedMs() const { return _startupAppliedMs; }
    uint64_t FramesDrawn() const { return _drawnTimes.size(); }
    uint64_t FramesStepped() const { return _frames; }
    // Percentile (0..100) of the drawn frames' times by nearest rank; 0 without frames.
    double FramePercentile(double percentile) const;
    double FrameMax() const;
    static long PeakRssKiB();

    std::string ToJson() const;
    bool Write(const std::string& path) const;

private:
    struct Frame {
        double ms;
        uint32_t step;  // index in _steps
    };
    struct Stretch {
        std::string name;
        size_t firstFrame;  // in _drawn
        size_t endFrame;
    };
    static constexpr size_t SLOWEST_FRAMES = 20;

    double SinceStartMs() const;
    static double Percentile(std::vector<double> times, double percentile);
    std::string FiguresJson(const std::vector<double>& times) const;

    Clock::time_point _processStart;
    std::optional<double> _firstFrameMs;
    std::optional<double> _startupAppliedMs;
    std::optional<double> _candidateMs;  // a frame after which nothing was open, waiting for its confirmation
    uint64_t _candidateIssued = 0;
    std::vector<double> _drawnTimes;
    std::vector<Frame> _drawn;
    std::vector<std::string> _steps{"start"};
    std::vector<Stretch> _stretches;
    size_t _stretchStart = 0;
    uint64_t _frames = 0;
    std::optional<uint64_t> _idleFrames;
    double _idleSeconds = 0;
    std::string _clock = "virtual";
    std::string _flow;
};

}  // namespace velto
