"use client";

import { CircleAlert, LoaderCircle, Sparkles, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { HeaderModal, PanelSearchField } from "@/components/frame/header-modal";
import { useActiveRootPath } from "@/hooks/use-sessions";
import { isDesktop } from "@/lib/bridge";
import { cn } from "@/lib/cn";
import { countText } from "@/lib/count-text";
import { toneChip, toneText } from "@/lib/theme/tones";
import { failureMessage } from "@/lib/failure-message";
import {
  desktopOnlyText,
  filterSkills,
  getProjectSkillState,
  getSkillsCatalog,
  installProjectSkill,
  type SkillInfo,
} from "@/lib/skills";
import { SkillCard } from "./skill-card";

// A notice that does not fit beside the count goes to a line of its own and wraps there: the root path, which
// claims no width of its own, never squeezes it.
function Notice({ tone, children }: { tone: "amber" | "red"; children: ReactNode }) {
  return (
    <span className={cn("flex max-w-full items-center gap-1.5 rounded-md border px-2 py-1 text-xs break-words", toneChip[tone])}>
      <CircleAlert size={14} className="shrink-0" />
      {children}
    </span>
  );
}

function BodyBox({ className = "text-muted-foreground", children }: { className?: string; children: ReactNode }) {
  return (
    <div className={cn("flex h-52 items-center justify-center gap-2 rounded-lg border border-dashed px-6 text-center text-sm", className)}>
      {children}
    </div>
  );
}

/**
 * The header's skill-management button and the panel it opens: the built-in skills as cards, marked where the
 * active project has them, filtered by a search, each added with one click. The panel's contents and search
 * stay while it is closed; each opening loads them afresh. A load that fails shows its failure where the cards
 * would be, never the empty catalogue's text.
 */
export function SkillPanel() {
  const { rootPath, isMultiSource } = useActiveRootPath();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [skills, setSkills] = useState<SkillInfo[]>([]);
  const [installedIds, setInstalledIds] = useState<string[]>([]);
  const [loading, setLoading] = useState(false);
  const [installingId, setInstallingId] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);
  // Bumped to load again without the panel closing.
  const [reloads, setReloads] = useState(0);
  // Only the latest load may set what the panel shows; an earlier one may answer for another project.
  const latestLoad = useRef(0);
  // What an install's late answer is checked against, and a guard that holds within one event.
  const currentRoot = useRef(rootPath);
  currentRoot.current = rootPath;
  const installing = useRef(false);

  useEffect(() => {
    if (!open) return;
    const load = ++latestLoad.current;
    const isLatest = () => load === latestLoad.current;
    if (!isDesktop()) {
      setSkills([]);
      setInstalledIds([]);
      setError(desktopOnlyText);
      return;
    }
    setLoading(true);
    setError(null);
    setLoadFailed(false);
    void (async () => {
      try {
        const catalog = await getSkillsCatalog();
        const installed = rootPath ? (await getProjectSkillState(rootPath)).installedSkillIds : [];
        if (!isLatest()) return;
        setSkills(catalog);
        setInstalledIds(installed);
      } catch (failure) {
        if (!isLatest()) return;
        setError(failureMessage(failure, "Failed to load skills."));
        setLoadFailed(true);
        setSkills([]);
        setInstalledIds([]);
      } finally {
        if (isLatest()) setLoading(false);
      }
    })();
  }, [open, rootPath, reloads]);

  const add = useCallback(
    async (skill: SkillInfo) => {
      if (!rootPath || installing.current) return;
      installing.current = true;
      setInstallingId(skill.id);
      setError(null);
      try {
        const result = await installProjectSkill(rootPath, skill.id);
        // The answer lists the project it was asked for; after a switch the current one is read instead.
        if (currentRoot.current === rootPath) setInstalledIds(result.installedSkillIds);
        else setReloads((count) => count + 1);
      } catch (failure) {
        setError(failureMessage(failure, `Failed to add ${skill.name}.`));
      } finally {
        installing.current = false;
        setInstallingId(null);
      }
    },
    [rootPath],
  );

  const visible = filterSkills(skills, query);
  const installed = new Set(installedIds);

  return (
    <HeaderModal label="Skill management" icon={<Sparkles size={16} />} open={open} onOpenChange={setOpen}>
      <div className="flex items-center gap-2 p-4 pb-3">
        <PanelSearchField value={query} onChange={setQuery} placeholder="Search skills..." />
        <button
          type="button"
          aria-label="Close skill management"
          title="Close"
          onClick={() => setOpen(false)}
          className="flex size-9 shrink-0 items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <X size={16} />
        </button>
      </div>
      <div className="flex min-h-7 flex-wrap items-center gap-x-3 gap-y-2 px-4 pb-3 text-sm">
        <span className="shrink-0">
          {countText(visible.length, "skill")}
        </span>
        {rootPath ? (
          <span className="min-w-0 flex-1 basis-0 truncate text-right text-xs text-muted-foreground">{rootPath}</span>
        ) : (
          <Notice tone="amber">
            {isMultiSource
              ? "Choose a terminal source path before adding skills."
              : "Set a workspace path before adding skills."}
          </Notice>
        )}
        {error && !loadFailed && <Notice tone="red">{error}</Notice>}
      </div>
      <div className="flex-1 overflow-y-auto p-4 pt-0">
        {loading ? (
          <BodyBox>
            <LoaderCircle size={16} className="animate-spin" />
            Loading skills...
          </BodyBox>
        ) : loadFailed ? (
          <BodyBox className={toneText.red}>
            <CircleAlert size={16} className="shrink-0" />
            {error}
          </BodyBox>
        ) : visible.length > 0 ? (
          <div className="grid grid-cols-3 gap-3">
            {visible.map((skill) => (
              <SkillCard
                key={skill.id}
                skill={skill}
                isInstalled={installed.has(skill.id)}
                isInstalling={installingId === skill.id}
                canAdd={Boolean(rootPath)}
                onAdd={() => void add(skill)}
              />
            ))}
          </div>
        ) : (
          <BodyBox>
            {query.trim()
              ? "No skills match this search."
              : "No skills found. Add skill folders with SKILL.md files to the app skills folder."}
          </BodyBox>
        )}
      </div>
    </HeaderModal>
  );
}
