#include "notify/NotifySender.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace torvik {

// What the window's thread and the sender share; it outlives the sender when a
// thread that could not be aborted has to be left behind at the end.
struct NotifySender::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool exited = false;
    bool pending = false;  // an attempt handed over, not yet taken by the thread
    bool busy = false;     // from Start until the attempt's answer is in
    bool answered = false; // an answer waits for Take
    std::string url, contentType, body;
    unsigned timeoutMs = 0;
    PostAnswer answer;
};

NotifySender::~NotifySender() {
    if (!worker_.joinable()) return;
    bool ended;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->changed.notify_all();
        if (shared_->busy) {
            lock.unlock();
            post_.Abort();
            lock.lock();
        }
        ended = shared_->changed.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs),
                                          [this] { return shared_->exited; });
    }
    if (ended)
        worker_.join();
    else
        worker_.detach();  // a call the platform could not abort ends with the process
}

bool NotifySender::Start(const std::string& url, const std::string& contentType, const std::string& body,
                         unsigned timeoutMs) {
    if (!shared_) {
        shared_ = std::make_shared<Shared>();
        worker_ = std::thread([shared = shared_, &post = post_] {
            std::unique_lock<std::mutex> lock(shared->mutex);
            for (;;) {
                shared->changed.wait(lock, [&] { return shared->stop || shared->pending; });
                if (shared->stop) break;
                shared->pending = false;
                const std::string url = shared->url, type = shared->contentType, body = shared->body;
                const unsigned timeout = shared->timeoutMs;
                lock.unlock();
                const PostAnswer answer = post.Post(url, type, body, timeout);
                lock.lock();
                shared->answer = answer;
                shared->answered = true;
                shared->busy = false;
            }
            shared->exited = true;
            shared->changed.notify_all();
        });
    }
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->busy || shared_->answered) return false;
    shared_->url = url;
    shared_->contentType = contentType;
    shared_->body = body;
    shared_->timeoutMs = timeoutMs;
    shared_->pending = true;
    shared_->busy = true;
    shared_->changed.notify_all();
    return true;
}

std::optional<PostAnswer> NotifySender::Take() {
    if (!shared_) return std::nullopt;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->answered) return std::nullopt;
    shared_->answered = false;
    return shared_->answer;
}

bool NotifySender::Busy() const {
    if (!shared_) return false;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->busy;
}

}  // namespace torvik
