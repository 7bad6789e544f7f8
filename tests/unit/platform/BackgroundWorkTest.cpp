/*
 * Checks that BackgroundWork runs its jobs one after another off the main thread and hands answers
 * back through the post function it was built with. MainThreadQueue plays the main thread's part:
 * posts pile up there and run when the test calls RunPosted. The last test covers
 * Platform::RunInBackground with no worker installed.
 */
#include "engine/platform/BackgroundWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/Platform.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

// What the engine's queue does: answers wait until the main thread takes them.
struct MainThreadQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // The returned function keeps the this pointer, so the queue must outlive the BackgroundWork
    // that posts to it; the tests declare it first.
    std::function<void(std::function<void()>)> Post() {
        return [this](std::function<void()> answer) {
            std::lock_guard lock(mutex);
            posted.push_back(std::move(answer));
        };
    }
    size_t RunPosted() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            // Swapped out under the lock and run outside it, so an answer can post again without
            // locking the mutex twice on one thread. Such a late post waits for the next call and
            // is not in the count returned.
            now.swap(posted);
        }
        for (auto& answer : now) answer();
        return now.size();
    }
};

TEST(BackgroundWork, WorkRunsInOrderOffTheMainThreadAndItsAnswerOnTheMainThreadAfterIt) {
    MainThreadQueue main;
    BackgroundWork background(main.Post());
    const auto mainThread = std::this_thread::get_id();
    std::mutex m;
    std::vector<int> worked, answered;
    std::vector<std::thread::id> workers;
    for (int i = 0; i < 5; ++i)
        background.Run(
            [&, i] {
                // Slow jobs keep some pending while the main thread is still handing them over:
                // five take at least 25 ms.
                std::this_thread::sleep_for(5ms);
                std::lock_guard lock(m);
                worked.push_back(i);
                workers.push_back(std::this_thread::get_id());
            },
            [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                std::lock_guard lock(m);
                // Answer i needs at least i + 1 finished jobs: answer 2 wants three entries.
                EXPECT_EQ(worked.size() > static_cast<size_t>(i), true) << "answered before its work was done";
                answered.push_back(i);
            });
    EXPECT_GT(background.Pending(), 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (background.Pending() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(background.Pending(), 0);
    EXPECT_TRUE(answered.empty()) << "an answer ran on the worker";
    main.RunPosted();  // nothing pending means every answer is already queued
    EXPECT_EQ(worked, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const auto& id : workers) EXPECT_NE(id, mainThread);
}

TEST(BackgroundWork, GoingFinishesWhatWasHandedOverAndDropsItsAnswers) {
    MainThreadQueue main;
    int done = 0;
    bool answered = false;
    {
        BackgroundWork background(main.Post());
        for (int i = 0; i < 3; ++i)
            background.Run(
                [&] {
                    std::this_thread::sleep_for(10ms);
                    ++done;
                },
                [&] { answered = true; });
    }
    // The end of the block waits for the jobs handed over, so the count is read after the worker's
    // last write.
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(answered);  // nobody ran the main thread's queue
}

TEST(BackgroundWork, WithoutAWorkerInstalledWorkAndAnswerRunAtOnce) {
    // Whatever worker was installed is set aside and put back at the end, so later tests find it
    // again.
    auto kept = Platform::Take<BackgroundWork>();
    std::vector<std::string> order;
    Platform::RunInBackground([&] { order.push_back("work"); }, [&] { order.push_back("done"); });
    EXPECT_EQ(order, (std::vector<std::string>{"work", "done"}));
    if (kept) Platform::Provide(std::move(kept));
}

}  // namespace
}  // namespace velto
