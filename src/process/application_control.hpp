#pragma once

namespace orvalen {

// What services may ask of the running application. The window shell implements it.
class ApplicationControl {
 public:
  virtual ~ApplicationControl() = default;
  // Runs the pre-exit clean-up and ends the application with `code`.
  virtual void exit(int code) = 0;
  // Runs the pre-exit clean-up, starts the application anew with the same arguments
  // and ends this copy.
  virtual void restart() = 0;
};

}  // namespace orvalen
