/*
 * Answers HTTP requests from a background thread, so that a client under test talks to a real
 * socket. Tests register answers with route(), build addresses with url() and read the request
 * counts with hits(). run() accepts a connection, lets serve() answer it and closes it before
 * taking the next. The route table, the counters and the stop flag are shared between the threads
 * under m_, and cv_ cuts a delayed answer short when the server is destroyed.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the service tests: fixed routes, one
// connection at a time, on a free port picked by the kernel.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace hd::testing {

struct Route {
  // Needed by the map, whose operator[] creates an empty Route before assigning to it, and by
  // serve(), which fills one in for a 404.
  Route() = default;
  Route(int status, std::string body, std::string extraHeaders = "", int delayMs = 0, bool noLength = false)
      : status(status),
        body(std::move(body)),
        extraHeaders(std::move(extraHeaders)),
        delayMs(delayMs),
        noLength(noLength) {}
  int status = 200;
  std::string body;
  // Each header brings its own line end; serve() adds just the blank line that closes the head.
  std::string extraHeaders;  // "Location: ...\r\n"
  int delayMs = 0;           // before answering
  bool noLength = false;     // body ends with the connection
};

class TestServer {
 public:
  TestServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below reads the choice back. The socket listens
    // before the thread starts, so a client may connect as soon as the constructor returns and
    // will wait in the queue.
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~TestServer() {
    {
      std::lock_guard<std::mutex> l(m_);
      // Set under the lock so that serve() can't miss the wake-up between testing stop_ and going
      // to sleep. The socket is closed after the join because run() still polls it until then.
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    ::close(fd_);
  }

  void route(const std::string& path, Route r) {
    std::lock_guard<std::mutex> l(m_);
    routes_[path] = std::move(r);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int hits(const std::string& path) {
    std::lock_guard<std::mutex> l(m_);
    // Gives 0 for a path that was never requested, by adding it to the map.
    return hits_[path];
  }
  int port() const { return port_; }

 private:
  void run() {
    for (;;) {
      {
        std::lock_guard<std::mutex> l(m_);
        if (stop_) return;
      }
      pollfd p{fd_, POLLIN, 0};
      // Wakes up every 50 ms without a connection, to look at stop_ again.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      serve(c);
      ::close(c);
    }
  }

  void serve(int c) {
    std::string req;
    char buf[2048];
    // A request may arrive in pieces, so it is collected up to the blank line that ends the
    // headers. A client that sends nothing for 2 seconds is dropped.
    while (req.find("\r\n\r\n") == std::string::npos) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      req.append(buf, static_cast<std::size_t>(n));
    }
    // In "GET /doc HTTP/1.1" the spaces are at 3 and 8, so the path is the 4 characters from
    // position 4.
    const auto sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
    const std::string path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    Route r;
    {
      std::unique_lock<std::mutex> l(m_);
      ++hits_[path];
      auto it = routes_.find(path);
      if (it == routes_.end()) {
        r.status = 404;
        r.body = "<html>not found</html>";
      } else {
        // Copied, so that route() may replace the entry while this answer is being sent.
        r = it->second;
      }
      // The wait releases the lock, so route() and hits() work during the delay. It returns true
      // only when the server is stopping, and then no answer is sent.
      if (r.delayMs > 0 && cv_.wait_for(l, std::chrono::milliseconds(r.delayMs), [this] { return stop_; })) return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\n";
    if (!r.noLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "Connection: close\r\n" + r.extraHeaders + "\r\n";
    sendAll(c, head + r.body);
  }

  static void sendAll(int c, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      // MSG_NOSIGNAL turns a client that has hung up, after a timeout or a refused size, into an
      // error return instead of a signal that would end the test program. send may take part of
      // the data, hence the loop.
      ssize_t n = ::send(c, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace hd::testing
