/*
 * Tests how BoundedQueue hands items over: order and ending after Close, a producer blocked by a
 * full queue and freed by Cancel, and a consumer blocked on an empty queue and freed by Close.
 */
#include "driver/bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(BoundedQueue, HandsOverEveryItemInOrderAndEndsWhenClosed) {
  // With capacity 1 and 2000 items the producer waits on almost every push, so the order is
  // checked across many handovers.
  BoundedQueue<std::vector<int>> queue(1);
  std::thread producer([&queue] {
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(queue.Push({i, i}));
    queue.Close();
  });
  int expected = 0;
  while (std::optional<std::vector<int>> item = queue.Pop()) {
    ASSERT_EQ(*item, (std::vector<int>{expected, expected}));
    ++expected;
  }
  producer.join();
  EXPECT_EQ(expected, 2000);
  EXPECT_FALSE(queue.Pop());  // stays ended
}

TEST(BoundedQueue, AProducerWaitsForRoomAndIsReleasedByACancel) {
  BoundedQueue<int> queue(2);
  std::atomic<int> pushed = 0;
  std::atomic<bool> refused = false;
  std::thread producer([&] {
    for (int i = 0; i < 5; ++i) {
      if (!queue.Push(i)) {
        refused = true;
        return;
      }
      ++pushed;
    }
  });
  // The producer fills the queue and then waits: nobody takes from it.
  while (pushed < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pushed, 2);
  // Taking item 0 frees a slot: item 2 goes in (pushed becomes 3) and the push of item 3 waits
  // until Cancel makes it return false.
  EXPECT_EQ(queue.Pop(), 0);
  while (pushed < 3) std::this_thread::yield();
  queue.Cancel();
  producer.join();
  EXPECT_TRUE(refused);
  EXPECT_EQ(pushed, 3);
  EXPECT_FALSE(queue.Pop());  // what waited is dropped
}

TEST(BoundedQueue, AConsumerWaitingForAnItemIsReleasedByAClose) {
  BoundedQueue<int> queue(1);
  std::thread consumer([&queue] { EXPECT_FALSE(queue.Pop()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  queue.Close();
  consumer.join();
}

}  // namespace
