// An HTTPS server on 127.0.0.1 for the transfer-rule tests, with its own
// certificate authority made up at start (P-256, valid for "127.0.0.1" and
// "localhost"); CaFile() names a PEM file with that authority for the client
// to trust. Serves bodies from memory (GET with ranges, HEAD), 302
// redirects to any absolute URL and POSTs handed to a handler, and counts
// requests. Linux only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class LoopbackHttpsServer {
 public:
  LoopbackHttpsServer();
  ~LoopbackHttpsServer();  // stops serving and removes the certificate file
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  bool Running() const { return port_ != 0; }
  std::string Url(const std::string& path) const;  // "https://127.0.0.1:PORT" + path
  const std::string& CaFile() const { return caFile_; }

  void AddFile(const std::string& path, std::string body);
  void AddRedirect(const std::string& fromPath, const std::string& toUrl);
  // Answers a POST: gets its body, sets the status and the reply text.
  using PostHandler = std::function<void(const std::string& body, int& status, std::string& reply)>;
  void SetPostHandler(const std::string& path, PostHandler handler);
  int Requests(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  std::string caFile_;
};
