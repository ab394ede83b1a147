/* The binary interface between a media player (the host) and the plug-in gen_oquin.
 * Plain C, so a host written in any language can load the plug-in.
 *
 * The plug-in's one export returns the address of its record. The host fills `parent`
 * (and may fill `instance`) before it calls `init`; it calls init, config and quit on its
 * main thread. The plug-in talks to the host only through the `parent` table: `send` is a
 * synchronous request (a command number and one argument, answered by the result), and
 * `find_window` looks up another window of the host by its class name. */
#ifndef VANTOR_PLATFORM_MEDIAHOST_H
#define VANTOR_PLATFORM_MEDIAHOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A window of the host and its messages. `data` is the host's own. */
struct oquin_host {
  intptr_t (*send)(struct oquin_host* window, uintptr_t arg, int cmd);
  struct oquin_host* (*find_window)(struct oquin_host* window, const char* class_name);
  void* data;
};

/* The plug-in record, its fields in their fixed order with native widths. */
struct oquin_plugin_record {
  int version;             /* OQUIN_PLUGIN_VERSION */
  const char* description; /* zero-terminated, UTF-8 */
  int (*init)(void);       /* 0 */
  void (*config)(void);
  void (*quit)(void);
  struct oquin_host* parent; /* filled by the host before init */
  void* instance;            /* filled by the host; the plug-in does not use it */
};

/* The type of the plug-in's one export (named by OQUIN_PLUGIN_ENTRY). */
typedef struct oquin_plugin_record* (*oquin_plugin_entry)(void);

#define OQUIN_PLUGIN_ENTRY "winampGetGeneralPurposePlugin"
#define OQUIN_PLUGIN_VERSION 0x10
/* The class name under which the host's main player window is found. */
#define OQUIN_PLAYER_WINDOW_CLASS "Winamp v1.x"

/* Commands (the `cmd` of send) with their argument and answer. */
enum {
  OQUIN_CMD_PLAYLIST_POSITION = 125, /* arg 0; answers the current playlist position */
  OQUIN_CMD_PLAYLIST_FILE = 211,     /* arg a position; answers a host-owned UTF-8 path, valid
                                        until the next call, or 0 */
  OQUIN_CMD_BROWSER_STATE = 242,     /* arg 1; answers 0 when the browser is not enabled */
  OQUIN_CMD_BROWSER_ENABLE = 248,    /* arg 1; enables the browser */
  OQUIN_CMD_BROWSER_SHOW = 249       /* arg 0 to the player window: opens the browser; arg the
                                        address of a UTF-8 address text, valid during the call,
                                        to the parent: shows that address */
};

#ifdef __cplusplus
}
#endif

#endif
