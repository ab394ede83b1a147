#pragma once
// Takes the capability to lease any file (CAP_LEASE) out of the calling thread's effective set
// for the object's life, so that even root can take no lease on a file of another user, as any
// other user cannot. Without root the thread has no such capability to drop.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutLeaseCapability {
 public:
  WithoutLeaseCapability() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[CAP_TO_INDEX(CAP_LEASE)].effective &= ~CAP_TO_MASK(CAP_LEASE);
    dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutLeaseCapability() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutLeaseCapability(const WithoutLeaseCapability&) = delete;
  WithoutLeaseCapability& operator=(const WithoutLeaseCapability&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};
