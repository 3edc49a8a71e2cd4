#include "jobcheck/job_check.h"

int RunJobCheck(const std::vector<std::string>& /*arguments*/, std::ostream& /*out*/, std::ostream& errors) {
  errors << "fiscal-job-check: not built yet\n";
  return 3;
}
