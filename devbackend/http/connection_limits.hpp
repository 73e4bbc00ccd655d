#pragma once

#include <chrono>
#include <cstddef>

namespace sorterra {

// How long and how slowly a client may send: a request head that trickles in line by
// line, or a body that barely moves, would otherwise hold a worker for as long as the
// client likes.
struct ConnectionLimits {
  // The whole request head (request line and header lines) must arrive within this.
  std::chrono::milliseconds head_deadline{10000};
  // Longest pause while a body or the next request is awaited.
  std::chrono::milliseconds idle_timeout{5000};
  // A body may take this long, plus one second per `min_body_rate` bytes it has sent,
  // and in all no more than one second per `min_whole_body_rate` bytes that its head
  // declares: 4 GiB at 256 KiB/s (a link of 2 Mbit/s) take four and a half hours.
  std::chrono::milliseconds body_grace{10000};
  std::size_t min_body_rate = 16 * 1024;
  std::size_t min_whole_body_rate = 256 * 1024;
  // Longest wait for the client to take more of an answer.
  std::chrono::milliseconds write_timeout{10000};
  std::size_t max_head_bytes = 64 * 1024;
  // Requests served at once; a request waits for a worker only once its head is whole.
  std::size_t workers = 32;
  // Of those, uploads at most: the others stay free for everything else (the health
  // probe, the knowledge base). An upload waits for one of them at most
  // `upload_queue_wait`, then it is refused with 503.
  std::size_t upload_workers = 8;
  std::chrono::milliseconds upload_queue_wait{30000};
  // Connections waiting for a request head at once; beyond, the oldest is dropped.
  std::size_t max_waiting = 512;
  // How long input is still read and dropped after a refusal, before the close.
  std::chrono::milliseconds linger_time{2000};
};

}  // namespace sorterra
