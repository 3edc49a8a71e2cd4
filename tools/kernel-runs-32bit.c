/* Tells whether this x86-64 kernel runs 32-bit code, as Wine's WoW64 mode needs: the 32-bit system call gate
 * (int $0x80, tried with set_thread_area, which Wine uses for a 32-bit thread's TEB) and the 32-bit user code
 * segment. Each is tried in a child process, since a kernel without them kills the trying process.
 *   cc -o kernel-runs-32bit tools/kernel-runs-32bit.c && ./kernel-runs-32bit
 * Prints "yes" and exits 0, or prints "no: " and what the kernel refused and exits 1. */
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kSetThreadArea32 = 243, kUser32CodeSelector = 0x23 };

/* Memory below 4 GiB, which 32-bit code and 32-bit system calls can address; shared, so a child can leave a mark. */
static void* LowMemory(void) {
  void* memory = mmap(NULL, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_SHARED | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  return memory == MAP_FAILED ? NULL : memory;
}

/* Child: a 32-bit thread-area entry through the 32-bit gate; exits 0 when the kernel made one. */
static void SetThreadAreaThroughInt80(void) {
  struct user_desc* entry = LowMemory();
  if (entry == NULL) _exit(2);
  memset(entry, 0, sizeof *entry);
  entry->entry_number = (unsigned)-1;
  entry->limit = 0xfffff;
  entry->seg_32bit = 1;
  entry->limit_in_pages = 1;
  entry->useable = 1;
  long result = kSetThreadArea32;
  __asm__ volatile("int $0x80" : "+a"(result) : "b"((uint32_t)(uintptr_t)entry) : "memory");
  _exit(result == 0 ? 0 : 1);
}

/* Child: far jump into 32-bit code that sets a mark and then stops on an invalid instruction. */
static void Run32BitCode(unsigned char* page) {
  uint32_t* mark = (uint32_t*)(page + 64);
  const uint32_t markAddress = (uint32_t)(uintptr_t)mark;
  unsigned char code[] = {0xc7, 0x05, 0, 0, 0, 0, 1, 0, 0, 0, /* mov dword [mark], 1 */
                          0x0f, 0x0b};                        /* ud2 */
  memcpy(code + 2, &markAddress, sizeof markAddress);
  memcpy(page, code, sizeof code);
  struct __attribute__((packed)) {
    uint32_t offset;
    uint16_t selector;
  } target = {(uint32_t)(uintptr_t)page, kUser32CodeSelector};
  __asm__ volatile("ljmpl *%0" : : "m"(target) : "memory");
  _exit(2);
}

/* Runs a trial in a child; "" when it succeeded, otherwise how it ended. */
static const char* Trial(void (*trial)(void)) {
  static char outcome[128];
  const pid_t child = fork();
  if (child == 0) trial();
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return "cannot start a child process";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status))
    snprintf(outcome, sizeof outcome, "killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
  else
    snprintf(outcome, sizeof outcome, "exit status %d", WEXITSTATUS(status));
  return outcome;
}

static unsigned char* codePage;

static void CodeTrial(void) {
  Run32BitCode(codePage);
}

int main(void) {
  const char* gate = Trial(SetThreadAreaThroughInt80);
  codePage = LowMemory();
  const char* code = "no memory below 4 GiB";
  if (codePage != NULL) {
    Trial(CodeTrial);
    code = ((volatile uint32_t*)(codePage + 64))[0] == 1 ? "" : "the 32-bit code segment ran nothing";
  }
  if (*gate == '\0' && *code == '\0') {
    puts("yes");
    return 0;
  }
  printf("no:");
  if (*gate != '\0') printf(" int $0x80 set_thread_area: %s;", gate);
  if (*code != '\0') printf(" %s;", code);
  printf(" this kernel does not run 32-bit code (Linux built without IA32_EMULATION, or booted with ia32_emulation=0)\n");
  return 1;
}
