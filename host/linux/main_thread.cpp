#include "main_thread.hpp"

#include <glib.h>

#include <deque>
#include <mutex>

namespace tavlo::linux_shell {
namespace {

std::mutex queue_mutex;
std::deque<std::function<void()>> queue;
bool drain_scheduled = false;

gboolean drain(gpointer) {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(queue_mutex);
      if (queue.empty()) {
        drain_scheduled = false;
        return G_SOURCE_REMOVE;
      }
      task = std::move(queue.front());
      queue.pop_front();
    }
    task();
  }
}

}  // namespace

void post_to_main(std::function<void()> task) {
  bool schedule = false;
  {
    std::lock_guard lock(queue_mutex);
    queue.push_back(std::move(task));
    schedule = !drain_scheduled;
    drain_scheduled = true;
  }
  // Always through the loop, also from the main thread itself: the task runs after the caller returns.
  if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
}

}  // namespace tavlo::linux_shell
