"use client";

import dynamic from "next/dynamic";
import { useState } from "react";
import { PetController } from "@/components/pet/pet-controller";
import type { SettingsTabId } from "@/components/settings/settings-modal";
import { TerminalGrid } from "@/components/terminal/terminal-grid";
import type { Updater } from "@/components/update/use-updater";
import { cn } from "@/lib/cn";
import { afterFirstFrame } from "@/components/frame/first-frame";
import { HeaderBar } from "./header-bar";
import { ResizablePanel } from "@/components/frame/resizable-panel";
import { SidebarSkeleton } from "@/components/frame/skeletons";
import { UnreadableDocumentsNotice } from "@/components/frame/unreadable-documents-notice";

function SidebarUnavailable() {
  return <p className="p-3 text-xs text-muted-foreground">The workspace sidebar could not be loaded.</p>;
}

// Its own chunk, fetched when the frame first renders, never while pages are pre-rendered.
const WorkspaceSidebar = dynamic(
  () =>
    import("@/components/sidebar/workspace-sidebar").then(
      (module) => module.WorkspaceSidebar,
      () => SidebarUnavailable,
    ),
  { ssr: false, loading: () => <SidebarSkeleton /> },
);

// The panels and dialogs draw nothing while closed: each is its own chunk, fetched once the frame's first answering
// frame has been drawn, so neither reading nor running their code delays it. One opened before it arrives shows
// as soon as it has; one that cannot load leaves its view out.
const leftOut = (error: unknown) => {
  console.error("A panel of the main page could not be loaded:", error);
  return () => null;
};
const ReviewPanel = dynamic(() => afterFirstFrame().then(() => import("@/components/review/review-panel")).then((m) => m.ReviewPanel, leftOut), { ssr: false });
const GitLensPanel = dynamic(() => afterFirstFrame().then(() => import("@/components/git-lens/git-lens-panel")).then((m) => m.GitLensPanel, leftOut), { ssr: false });
const SettingsModal = dynamic(() => afterFirstFrame().then(() => import("@/components/settings/settings-modal")).then((m) => m.SettingsModal, leftOut), { ssr: false });
const OpenSpecDialog = dynamic(() => afterFirstFrame().then(() => import("@/components/proposal-tool/proposal-tool-dialog")).then((m) => m.OpenSpecDialog, leftOut), { ssr: false });
const UpdateDialog = dynamic(() => afterFirstFrame().then(() => import("@/components/update/update-dialog")).then((m) => m.UpdateDialog, leftOut), { ssr: false });

/** The main page once its start-up has finished: the header, the sidebar, the terminals and the overlays. */
export function MainFrame({ updater }: { updater: Updater }) {
  const [isSidebarShown, setSidebarShown] = useState(true);
  const [isReviewPanelOpen, setReviewPanelOpen] = useState(false);
  const [isGitLensOpen, setGitLensOpen] = useState(false);
  const [isOpenSpecOpen, setOpenSpecOpen] = useState(false);
  const [isSettingsOpen, setSettingsOpen] = useState(false);
  const [settingsTab, setSettingsTab] = useState<SettingsTabId>("settings");

  const openSettings = (tab: SettingsTabId) => {
    setSettingsTab(tab);
    setSettingsOpen(true);
  };

  return (
    <div className="flex h-screen flex-col bg-background text-foreground">
      <HeaderBar
        isSidebarShown={isSidebarShown}
        isReviewPanelOpen={isReviewPanelOpen}
        onToggleSidebar={() => setSidebarShown((shown) => !shown)}
        onOpenSettings={() => openSettings("settings")}
        onOpenOpenSpec={() => setOpenSpecOpen(true)}
        onOpenHelp={() => openSettings("help")}
        onOpenGitLens={() => setGitLensOpen(true)}
        onToggleReviewPanel={() => setReviewPanelOpen((open) => !open)}
      />
      <UnreadableDocumentsNotice />
      <div className="relative flex min-h-0 flex-1 overflow-hidden">
        {/* Hidden, the column collapses but keeps the sidebar mounted, with its state and its width. */}
        <div data-testid="sidebar-column" className={cn("h-full shrink-0", !isSidebarShown && "w-0 overflow-hidden")}>
          <ResizablePanel
            side="left"
            defaultWidth={224}
            minWidth={150}
            maxWidth={400}
            storageKey="workspace-sidebar-width"
          >
            <WorkspaceSidebar enabled={isSidebarShown} />
          </ResizablePanel>
        </div>
        <main className="h-full min-w-0 flex-1">
          <TerminalGrid />
        </main>
        <ReviewPanel isOpen={isReviewPanelOpen} onOpenChange={setReviewPanelOpen} />
        <GitLensPanel isOpen={isGitLensOpen} onClose={() => setGitLensOpen(false)} />
      </div>
      <PetController />
      <SettingsModal
        isOpen={isSettingsOpen}
        initialTab={settingsTab}
        onClose={() => setSettingsOpen(false)}
        updaterStatus={updater.status}
        updaterMessage={updater.message}
        updaterError={updater.error}
        isUpdaterSupported={updater.isSupported}
        onCheckForUpdates={() => void updater.checkForUpdates({ silent: false })}
      />
      <OpenSpecDialog isOpen={isOpenSpecOpen} onClose={() => setOpenSpecOpen(false)} />
      <UpdateDialog
        isOpen={updater.isModalOpen}
        status={updater.status}
        updateInfo={updater.updateInfo}
        progress={updater.progress}
        message={updater.message}
        error={updater.error}
        onUpdate={() => void updater.installUpdate()}
        onCheckAgain={() => void updater.checkForUpdates({ silent: false })}
        onClose={updater.closeModal}
      />
    </div>
  );
}
