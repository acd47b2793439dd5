#include "toolkit/ui_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace toolkit {
namespace {

using std::chrono::milliseconds;
constexpr auto kNoBudget = std::chrono::steady_clock::duration::zero();
constexpr auto kAmpleBudget = std::chrono::hours(1);

// wakes counts calls to the queue's wake callback; it is atomic because posts from other threads
// call it in the concurrency test.
struct QueueFixture : ::testing::Test {
  std::atomic<int> wakes{0};
  UiQueue queue{[this] { wakes.fetch_add(1); }};
  std::vector<int> ran;

  void postRecord(int value) {
    queue.post([this, value] { ran.push_back(value); });
  }
};

// runPending returns whether work is still left after it stops, so an empty queue and a fully
// drained queue both give false.
TEST_F(QueueFixture, RunsInOrderAndReportsNothingLeft) {
  EXPECT_FALSE(queue.hasPending());
  EXPECT_FALSE(queue.runPending(kAmpleBudget));
  for (int i = 0; i < 5; ++i) postRecord(i);
  EXPECT_TRUE(queue.hasPending());
  EXPECT_FALSE(queue.runPending(kAmpleBudget));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(queue.hasPending());
}

TEST_F(QueueFixture, WakesOncePerTakeNotPerPost) {
  postRecord(1);
  postRecord(2);
  // Two posts before any take give one wake; only a post that follows a take wakes the loop again.
  EXPECT_EQ(wakes.load(), 1);
  queue.runPending(kAmpleBudget);
  postRecord(3);
  EXPECT_EQ(wakes.load(), 2) << "work posted after a take must wake the loop again";
}

TEST_F(QueueFixture, HeldWakesStayHeldUntilTheNextTakeOrRearming) {
  queue.holdWakes();
  postRecord(1);
  EXPECT_EQ(wakes.load(), 0);
  // armWake returns true because work arrived during the hold, which tells the caller to run that
  // work rather than wait.
  EXPECT_TRUE(queue.armWake()) << "work that came while wakes were held must not be slept on";
  queue.runPending(kAmpleBudget);
  postRecord(2);
  EXPECT_EQ(wakes.load(), 1) << "a take ends the hold";
  queue.runPending(kAmpleBudget);

  queue.holdWakes();
  // With nothing pending, armWake returns false, and the wait it arms is ended by the next post,
  // which wakes once.
  EXPECT_FALSE(queue.armWake());
  postRecord(3);
  EXPECT_EQ(wakes.load(), 2) << "an armed wait must be woken by the next post";
}

// Work posted while runPending is running goes behind the items already queued, and with an ample
// budget it still runs in the same call, giving 1 through 6 in order.
TEST_F(QueueFixture, WorkPostedByWorkRunsAfterEverythingQueuedBefore) {
  queue.post([this] {
    ran.push_back(1);
    postRecord(4);
    queue.post([this] {
      ran.push_back(5);
      postRecord(6);
    });
  });
  postRecord(2);
  postRecord(3);
  EXPECT_FALSE(queue.runPending(kAmpleBudget));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(QueueFixture, SpentBudgetLeavesTheRestFirstInLine) {
  for (int i = 0; i < 3; ++i) postRecord(i);
  // An empty budget still makes progress: one item per call.
  EXPECT_TRUE(queue.runPending(kNoBudget));
  EXPECT_EQ(ran, (std::vector<int>{0}));
  // Item 3 queues behind the leftover items 1 and 2, so it runs only on the third zero-budget
  // call, and that call returns false.
  postRecord(3);  // arrives while older work is left over
  EXPECT_TRUE(queue.hasPending());
  EXPECT_TRUE(queue.runPending(kNoBudget));
  EXPECT_TRUE(queue.runPending(kNoBudget));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(queue.runPending(kNoBudget));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(queue.hasPending());
}

TEST_F(QueueFixture, SlowWorkStopsAtTheBudget) {
  constexpr int kItems = 50;
  for (int i = 0; i < kItems; ++i) {
    queue.post([this, i] {
      std::this_thread::sleep_for(milliseconds(2));
      ran.push_back(i);
    });
  }
  // Each item sleeps 2 ms, so a 10 ms budget runs at least one item and stops well before all 50;
  // the loop that follows drains the rest, and the order still holds.
  EXPECT_TRUE(queue.runPending(milliseconds(10)));
  EXPECT_GE(ran.size(), 1u);
  EXPECT_LT(ran.size(), static_cast<std::size_t>(kItems));
  while (queue.runPending(milliseconds(10))) {
  }
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kItems));
  for (int i = 0; i < kItems; ++i) EXPECT_EQ(ran[i], i);
}

TEST_F(QueueFixture, WorkThatThrowsIsNotRunAgain) {
  // The throwing item is out of the queue once its exception leaves runPending, so the next call
  // runs only item 1.
  queue.post([] { throw std::runtime_error("boom"); });
  postRecord(1);
  EXPECT_THROW(queue.runPending(kAmpleBudget), std::runtime_error);
  EXPECT_FALSE(queue.runPending(kAmpleBudget));
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

// Several threads post while the UI thread drains: every item runs once, each thread's items in
// the order that thread posted them.
TEST_F(QueueFixture, KeepsEachThreadsOrderUnderConcurrentPosting) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 20000;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      ready.fetch_add(1);
      // Each poster spins until all four have started, so their posts overlap while the main
      // thread drains.
      while (ready.load() < kThreads) {
      }
      for (int i = 0; i < kPerThread; ++i) queue.post([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  // The deadline bounds the drain loop; total is recounted from seen after every 1 ms slice.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::size_t total = 0;
  while (total < static_cast<std::size_t>(kThreads * kPerThread) &&
         std::chrono::steady_clock::now() < deadline) {
    queue.runPending(milliseconds(1));
    total = 0;
    for (const auto& s : seen) total += s.size();
  }
  for (auto& p : posters) p.join();
  // After the joins, one ample drain runs anything left if the loop stopped at the deadline.
  queue.runPending(kAmpleBudget);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
  EXPECT_GE(wakes.load(), 1);
}

}  // namespace
}  // namespace toolkit
