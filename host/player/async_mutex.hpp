/*
 * lock suspends the calling coroutine until it owns the mutex and yields a Guard whose release or
 * destruction unlocks it. A std::mutex guards locked_ and the waiter queue. unlock never clears
 * locked_ while a waiter is queued; it resumes that waiter directly, so no other caller can take
 * the lock in between.
 */
#pragma once
// A lock for coroutines: a waiting task suspends instead of blocking its thread, and waiters are
// served in arrival order. asio has no such primitive of its own.
#include <asio/any_io_executor.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tavlo::player {

class AsyncMutex {
 public:
  // Held lock; unlocking hands ownership straight to the next waiter.
  class Guard {
   public:
    Guard() = default;
    explicit Guard(AsyncMutex* owner) : owner_(owner) {}
    Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
      }
      return *this;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { release(); }
    // Clearing owner_ first makes a second release, or the destructor after an explicit release,
    // do nothing.
    void release() {
      if (owner_) std::exchange(owner_, nullptr)->unlock();
    }

   private:
    AsyncMutex* owner_ = nullptr;
  };

  asio::awaitable<Guard> lock() {
    co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
        [this](auto handler) {
          std::unique_lock guard(state_);
          if (!locked_) {
            locked_ = true;
            guard.unlock();
            auto ex = asio::get_associated_executor(handler);
            asio::post(ex, std::move(handler));
            return;
          }
          // The completion handler may be move-only while std::function needs a copyable target,
          // so it is held through a shared pointer.
          auto shared = std::make_shared<decltype(handler)>(std::move(handler));
          waiters_.emplace_back([shared] {
            auto ex = asio::get_associated_executor(*shared);
            asio::post(ex, std::move(*shared));
          });
        },
        asio::use_awaitable);
    co_return Guard(this);
  }

 private:
  void unlock() {
    std::function<void()> next;
    {
      std::lock_guard guard(state_);
      if (waiters_.empty()) {
        locked_ = false;
        return;
      }
      next = std::move(waiters_.front());
      waiters_.pop_front();
    }
    // The next waiter is resumed only after state_ has been released.
    next();
  }

  std::mutex state_;
  bool locked_ = false;
  std::deque<std::function<void()>> waiters_;
};

}  // namespace tavlo::player
