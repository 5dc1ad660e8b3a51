// A queue between one producing and one consuming thread that holds at most a
// few items, so that the producer runs ahead of the consumer without running
// away from it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // Waits for room and appends the item; false, with the item dropped, once
  // the consumer has cancelled.
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    roomOrCancel_.wait(lock, [this] { return cancelled_ || items_.size() < capacity_; });
    if (cancelled_) return false;
    items_.push_back(std::move(item));
    itemOrEnd_.notify_one();
    return true;
  }

  // Waits for the next item; nothing once the producer has closed the queue
  // and every item is taken, or once the consumer has cancelled.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    itemOrEnd_.wait(lock, [this] { return cancelled_ || closed_ || !items_.empty(); });
    if (cancelled_ || items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    roomOrCancel_.notify_one();
    return item;
  }

  // The producer has no more items.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    itemOrEnd_.notify_all();
  }

  // The consumer takes no more items: the waiting ones are dropped, and every
  // later Push refuses its item.
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    items_.clear();
    roomOrCancel_.notify_all();
    itemOrEnd_.notify_all();
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable roomOrCancel_;
  std::condition_variable itemOrEnd_;
  std::deque<T> items_;
  bool closed_ = false;
  bool cancelled_ = false;
};
